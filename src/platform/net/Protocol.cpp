/*
 * Turns provider records, changed call arguments and failures into nested variant arrays, and
 * reads records and arguments back. PackRecords and UnpackRecords mirror each other, as do
 * PackChangedArgs and ApplyChangedArgs, so a change of layout in one needs the same change in its
 * partner. The reading side checks shapes, sizes and indexes as it goes and raises EWireError at
 * the first mismatch.
 */
#include "platform/net/Protocol.h"

#include "platform/net/VariantWire.h"

namespace kv::net {

namespace {
EWireError Bad(const char* what) {
    return EWireError(std::string("A malformed answer from the application server: ") + what);
}
// Refuses a plain value and an array of several dimensions alike, so callers can walk Elements()
// as a flat list.
const VarArray& ArrayOf(const Variant& v, const char* what) {
    if (VarArrayDimCount(v) != 1) throw Bad(what);
    return v.Array();
}
} // namespace

Variant PackRecords(const std::vector<TProviderField>& fields,
                    std::vector<std::vector<Variant>> rows) {
    std::vector<Variant> f;
    f.reserve(fields.size());
    for (const auto& d : fields)
        f.push_back(VarArrayOf({Variant(d.Name), Variant(static_cast<int>(d.DataType)),
                                Variant(d.Size), Variant(d.Required)}));
    std::vector<Variant> r;
    r.reserve(rows.size());
    for (auto& row : rows)
        r.push_back(VarArrayOf(std::move(row)));
    return VarArrayOf({VarArrayOf(std::move(f)), VarArrayOf(std::move(r))});
}

void UnpackRecords(const Variant& packed, std::vector<TProviderField>& fields,
                   std::vector<std::vector<Variant>>& rows) {
    const VarArray& top = ArrayOf(packed, "records");
    if (top.Size() != 2) throw Bad("records");
    fields.clear();
    rows.clear();
    for (const Variant& f : ArrayOf(top.Elements()[0], "fields").Elements()) {
        const VarArray& d = ArrayOf(f, "field");
        if (d.Size() != 4) throw Bad("field");
        const int type = d.Elements()[1].ToInt();
        if (type < 0 || type > static_cast<int>(ftLargeint)) throw Bad("field type");
        fields.push_back({d.Elements()[0].ToString(), static_cast<TFieldType>(type),
                          d.Elements()[2].ToInt(), d.Elements()[3].ToBool()});
    }
    for (const Variant& r : ArrayOf(top.Elements()[1], "rows").Elements()) {
        const VarArray& row = ArrayOf(r, "row");
        // The width is compared with the fields just read, so fields must be unpacked first: with
        // 3 fields, a row of 2 values is refused.
        if (row.Size() != fields.size()) throw Bad("row width");
        rows.emplace_back(row.Elements().begin(), row.Elements().end());
    }
}

// (1, 2, 3) turned into (1, 5, 3) packs as [1, 5]: index 1, then its new value. When nothing
// changed the result is an empty variant, which ApplyChangedArgs takes as nothing to do.
Variant PackChangedArgs(std::span<const Variant> before, std::span<const Variant> after) {
    std::vector<Variant> out;
    // The type counts as well as the value, so an argument that compares equal but changed its
    // type still travels.
    for (size_t i = 0; i < after.size() && i < before.size(); ++i)
        if (!(before[i].Target() == after[i].Target()) ||
            before[i].Target().VType() != after[i].Target().VType()) {
            out.emplace_back(static_cast<int>(i));
            out.push_back(after[i].Target());
        }
    if (out.empty()) return Variant();
    return VarArrayOf(std::move(out));
}

void ApplyChangedArgs(Variant& changes, std::span<Variant> args) {
    if (changes.IsEmpty()) return;
    ArrayOf(changes, "changed arguments");
    const std::span<Variant> e = changes.Array().Elements();
    if (e.size() % 2 != 0) throw Bad("changed arguments");
    for (size_t k = 0; k < e.size(); k += 2) {
        const int64_t i = e[k].ToInt64();
        // The sign is tested before the cast to size_t. Pairs ahead of a bad index have already
        // been written by then.
        if (i < 0 || static_cast<size_t>(i) >= args.size()) throw Bad("argument index");
        if (args[i].IsByRef())
            args[i].Put(std::move(e[k + 1]));
        else
            args[i] = std::move(e[k + 1]);
    }
}

Variant PackFault(const std::exception& e) {
    const auto* k = dynamic_cast<const Exception*>(&e);
    return VarArrayOf({Variant(k ? k->ClassName() : "Exception"), Variant(e.what())});
}

} // namespace kv::net
