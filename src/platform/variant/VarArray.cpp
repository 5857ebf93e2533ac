#include "kelm44/Variant.h"

#include <climits>

namespace kv {
namespace {

// Bounds keep one step of room at both ends of the integer range, so that the usual
// walks (i <= high; ++i), high + 1 and low - 1 never overflow, whoever sent the array.
constexpr long long kLowest = static_cast<long long>(INT_MIN) + 1;
constexpr long long kHighest = static_cast<long long>(INT_MAX) - 1;

bool ValidBound(long long low, long long count) {
    return count >= 0 && count <= INT_MAX && low >= kLowest && low + count - 1 <= kHighest;
}

} // namespace

VarArray::VarArray(std::vector<Bound> bounds, VarType elemType)
    : bounds_(std::move(bounds)), elemType_(elemType) {
    if (bounds_.empty()) throw EVariantError("A variant array needs at least one dimension");
    size_t n = 1;
    for (const Bound& b : bounds_) {
        if (!ValidBound(b.Low, b.Count)) throw EVariantError("Variant array bounds are invalid");
        if (__builtin_mul_overflow(n, static_cast<size_t>(b.Count), &n))
            throw EVariantError("Variant array is too large");
    }
    data_.resize(n);
    // Typed arrays start with zero values of their type, like the original.
    if (elemType_ != varVariant && elemType_ != varEmpty) {
        Variant zero;
        switch (elemType_) {
        case varOleStr: zero = Variant(std::u16string()); break;
        case varString: zero = Variant(std::string()); break;
        case varBoolean: zero = Variant(false); break;
        case varDouble: zero = Variant(0.0); break;
        case varDate: zero = Variant::Date(0); break;
        case varCurrency: zero = Variant::CurrencyScaled(0); break;
        case varSingle: zero = Variant::Single(0); break;
        case varDispatch: zero = Variant(DispatchPtr()); break;
        default: zero = Variant::OfType(elemType_, 0); break;
        }
        std::fill(data_.begin(), data_.end(), zero);
    }
}

int VarArray::LowBound(int dim) const {
    if (dim < 1 || dim > DimCount()) throw EVariantBadIndexError("Variant array index out of bounds");
    return bounds_[dim - 1].Low;
}

int VarArray::HighBound(int dim) const {
    if (dim < 1 || dim > DimCount()) throw EVariantBadIndexError("Variant array index out of bounds");
    // An empty dimension reports a high bound one below its low bound: Low 0 and Count 0 give -1.
    return bounds_[dim - 1].Low + bounds_[dim - 1].Count - 1;
}

// Maps an index to its place in data_. With bounds 0..2 and 1..4, index (2, 3) gives 2 * 1 + (3 -
// 1) * 3 = 8.
size_t VarArray::offset(std::span<const int> index) const {
    if (index.size() != bounds_.size())
        throw EVariantBadIndexError("Variant array index has " + std::to_string(index.size()) +
                                    " dimensions, the array " + std::to_string(bounds_.size()));
    size_t off = 0, stride = 1;
    for (size_t d = 0; d < bounds_.size(); ++d) {
        // The subtraction is done in 64 bits so that an extreme index with a negative low bound
        // cannot overflow int before the range check.
        long long i = static_cast<long long>(index[d]) - bounds_[d].Low;
        if (i < 0 || i >= bounds_[d].Count)
            throw EVariantBadIndexError("Variant array index out of bounds");
        off += static_cast<size_t>(i) * stride;
        stride *= static_cast<size_t>(bounds_[d].Count);
    }
    return off;
}

Variant& VarArray::At(std::span<const int> index) { return data_[offset(index)]; }
const Variant& VarArray::At(std::span<const int> index) const { return data_[offset(index)]; }
Variant& VarArray::At(std::initializer_list<int> index) {
    return At(std::span<const int>(index.begin(), index.size()));
}
const Variant& VarArray::At(std::initializer_list<int> index) const {
    return At(std::span<const int>(index.begin(), index.size()));
}

void VarArray::Redim(int highBound) {
    Bound& last = bounds_.back();
    long long count = static_cast<long long>(highBound) - last.Low + 1;
    if (!ValidBound(last.Low, count)) throw EVariantError("Variant array bounds are invalid");
    size_t rest = 1, n = 0;
    for (size_t d = 0; d + 1 < bounds_.size(); ++d) rest *= static_cast<size_t>(bounds_[d].Count);
    if (__builtin_mul_overflow(rest, static_cast<size_t>(count), &n))
        throw EVariantError("Variant array is too large");
    data_.resize(n);
    last.Count = static_cast<int>(count);
}

// Equal means same bounds and equal elements. The element type is not compared, so arrays of
// different element types can be equal.
bool operator==(const VarArray& a, const VarArray& b) {
    if (a.bounds_.size() != b.bounds_.size()) return false;
    for (size_t d = 0; d < a.bounds_.size(); ++d)
        if (a.bounds_[d].Low != b.bounds_[d].Low || a.bounds_[d].Count != b.bounds_[d].Count)
            return false;
    return a.data_ == b.data_;
}

Variant VarArrayCreate(std::span<const std::pair<int, int>> bounds, VarType elemType) {
    std::vector<VarArray::Bound> b;
    b.reserve(bounds.size());
    for (auto [lo, hi] : bounds) {
        long long count = static_cast<long long>(hi) - lo + 1;
        if (!ValidBound(lo, count)) throw EVariantError("Variant array bounds are invalid");
        b.push_back({lo, static_cast<int>(count)});
    }
    Variant v;
    v.u_.arr = new VarArray(std::move(b), elemType);
    v.vt_ = static_cast<VarType>(varArray | elemType);
    return v;
}

Variant VarArrayCreate(std::initializer_list<std::pair<int, int>> bounds, VarType elemType) {
    return VarArrayCreate(std::span<const std::pair<int, int>>(bounds.begin(), bounds.size()),
                          elemType);
}

Variant VarArrayOf(std::vector<Variant> values) {
    // An empty list gives the bounds 0 and -1, which is a valid array without elements.
    Variant v = VarArrayCreate({{0, static_cast<int>(values.size()) - 1}});
    auto el = v.Array().Elements();
    for (size_t i = 0; i < values.size(); ++i) el[i] = std::move(values[i]);
    return v;
}

Variant VarArrayOf(std::initializer_list<Variant> values) {
    return VarArrayOf(std::vector<Variant>(values));
}

int VarArrayDimCount(const Variant& v) noexcept { return v.IsArray() ? v.Array().DimCount() : 0; }
int VarArrayLowBound(const Variant& v, int dim) { return v.Array().LowBound(dim); }
int VarArrayHighBound(const Variant& v, int dim) { return v.Array().HighBound(dim); }
void VarArrayRedim(Variant& v, int highBound) { v.Array().Redim(highBound); }

} // namespace kv
