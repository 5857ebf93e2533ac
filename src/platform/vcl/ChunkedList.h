// An indexed sequence stored in chunks, so that inserting or deleting in the
// middle of a long sorted list costs a chunk's worth of moves instead of the
// whole list's. Index access is a binary search over the chunk starts.
#pragma once
#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace kv {

template <class T> class ChunkedList {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T& operator[](std::size_t i) {
        if (chunks_.empty()) return flat_[i];
        auto [c, o] = locate(i);
        return chunks_[c][o];
    }
    const T& operator[](std::size_t i) const {
        if (chunks_.empty()) return flat_[i];
        auto [c, o] = locate(i);
        return chunks_[c][o];
    }

    void push_back(T v) { insert(size_, std::move(v)); }

    void insert(std::size_t i, T v) {
        if (chunks_.empty()) {
            // Short lists (most of them) are one plain vector, with no chunk index.
            flat_.insert(flat_.begin() + static_cast<std::ptrdiff_t>(i), std::move(v));
            ++size_;
            if (flat_.size() >= kMaxChunk) {
                chunks_.push_back(std::move(flat_));
                flat_ = {};
                starts_.assign(1, 0);
                split(0);
            }
            return;
        }
        std::size_t c, o;
        if (i == size_) {
            c = chunks_.size() - 1;
            o = chunks_[c].size();
        } else {
            std::tie(c, o) = locate(i);
        }
        auto& chunk = chunks_[c];
        chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(o), std::move(v));
        ++size_;
        for (std::size_t k = c + 1; k < starts_.size(); ++k)
            ++starts_[k];
        if (chunk.size() >= kMaxChunk) split(c);
    }

    void erase(std::size_t i) {
        if (chunks_.empty()) {
            flat_.erase(flat_.begin() + static_cast<std::ptrdiff_t>(i));
            --size_;
            return;
        }
        auto [c, o] = locate(i);
        auto& chunk = chunks_[c];
        chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(o));
        --size_;
        for (std::size_t k = c + 1; k < starts_.size(); ++k)
            --starts_[k];
        if (chunk.empty()) {
            chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(c));
            starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(c));
        }
    }

    void clear() {
        flat_ = {};
        chunks_.clear();
        starts_.clear();
        size_ = 0;
    }

    // Calls fn on every element in order; cheaper than indexing one by one.
    template <class F> void for_each(F&& fn) {
        for (auto& v : flat_)
            fn(v);
        for (auto& chunk : chunks_)
            for (auto& v : chunk)
                fn(v);
    }
    template <class F> void for_each(F&& fn) const {
        for (auto& v : flat_)
            fn(v);
        for (auto& chunk : chunks_)
            for (auto& v : chunk)
                fn(v);
    }

    // First index in [0, size) for which less(element) is false, the list
    // being partitioned by less (a sorted list's lower or upper bound).
    template <class Less> std::size_t partition_point(Less&& less) const {
        if (chunks_.empty())
            return static_cast<std::size_t>(std::partition_point(flat_.begin(), flat_.end(), less) -
                                            flat_.begin());
        // The chunk by its first element, then the place inside it: no chunk
        // index search per probe. Chunks are never empty.
        std::size_t lo = 0, hi = chunks_.size();
        while (lo < hi) {
            std::size_t mid = lo + (hi - lo) / 2;
            if (less(chunks_[mid].front()))
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo == 0) return 0;
        const auto& chunk = chunks_[lo - 1];
        auto it = std::partition_point(chunk.begin() + 1, chunk.end(), less);
        return starts_[lo - 1] + static_cast<std::size_t>(it - chunk.begin());
    }

    // Moves everything out into one vector and back; used for sorting and
    // for permutations.
    std::vector<T> take_all() {
        std::vector<T> all;
        if (chunks_.empty()) {
            all = std::move(flat_);
            clear();
            return all;
        }
        all.reserve(size_);
        for (auto& chunk : chunks_)
            for (auto& v : chunk)
                all.push_back(std::move(v));
        clear();
        return all;
    }
    void assign_all(std::vector<T> all) {
        clear();
        size_ = all.size();
        if (all.size() < kMaxChunk) {
            flat_ = std::move(all);
            return;
        }
        for (std::size_t i = 0; i < all.size(); i += kMaxChunk / 2) {
            std::size_t end = std::min(all.size(), i + kMaxChunk / 2);
            chunks_.emplace_back();
            chunks_.back().reserve(end - i);
            for (std::size_t k = i; k < end; ++k)
                chunks_.back().push_back(std::move(all[k]));
            starts_.push_back(i);
        }
    }

    template <class Less> void stable_sort(Less&& less) {
        auto all = take_all();
        std::stable_sort(all.begin(), all.end(), less);
        assign_all(std::move(all));
    }

private:
    static constexpr std::size_t kMaxChunk = 512;

    std::pair<std::size_t, std::size_t> locate(std::size_t i) const {
        auto it = std::upper_bound(starts_.begin(), starts_.end(), i);
        std::size_t c = static_cast<std::size_t>(it - starts_.begin()) - 1;
        return {c, i - starts_[c]};
    }

    void split(std::size_t c) {
        auto& chunk = chunks_[c];
        std::size_t half = chunk.size() / 2;
        std::vector<T> tail;
        tail.reserve(kMaxChunk);
        for (std::size_t k = half; k < chunk.size(); ++k)
            tail.push_back(std::move(chunk[k]));
        chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(half), chunk.end());
        std::size_t start = starts_[c] + half;
        chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(c) + 1, std::move(tail));
        starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(c) + 1, start);
    }

    std::vector<T> flat_;               // the elements while there are no chunks
    std::vector<std::vector<T>> chunks_;
    std::vector<std::size_t> starts_; // index of the first element of each chunk
    std::size_t size_ = 0;
};

} // namespace kv
