// A store of a fixed number of rows, each made only when it is first written: a row read
// before that is an empty (value-initialised) row, and writing row i makes rows 0..i. The room
// for every row is reserved at once, so a reference to a row stays valid while later rows are
// made. The program's large stores (10 000 drum rows, the music editor's 10 000 cells and bars)
// cost time and memory only for the rows a piece reaches, not all at start.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <utility>
#include <vector>

namespace lumor {

template <typename Row>
class RowStore {
  public:
    explicit RowStore(std::size_t rows) : rows_(rows) { made_.reserve(rows); }
    RowStore(const RowStore& other) : rows_(other.rows_) {
        made_.reserve(rows_);
        made_ = other.made_;
    }
    RowStore& operator=(const RowStore& other) {
        if (this != &other) {
            std::vector<Row> made;
            made.reserve(other.rows_);
            made = other.made_;
            made_ = std::move(made);
            rows_ = other.rows_;
        }
        return *this;
    }

    std::size_t size() const { return rows_; }

    // A row past the end of the store is a fault of the caller: the program stops there rather
    // than write outside the store.
    Row& operator[](std::size_t i) {
        if (i >= made_.size()) {
            if (i >= rows_) std::abort();
            made_.resize(i + 1);
        }
        return made_[i];
    }
    const Row& operator[](std::size_t i) const {
        if (i < made_.size()) return made_[i];
        if (i >= rows_) std::abort();
        static const Row empty{};
        return empty;
    }

  private:
    std::size_t rows_;
    std::vector<Row> made_;
};

}  // namespace lumor
