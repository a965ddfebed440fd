#pragma once

// A sink for searches that hand on what they find in order (SendFoundInOrder).

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/compare/ordered_search.h"

namespace quillfen::testing {

// Keeps copies of what it is given, and checks how: never two batches at
// once, never an empty one or more than a batch, nothing once it has said
// stop (after `stop_after` batches) or thrown instead.
class CheckingSink final : public LineSink {
  public:
    explicit CheckingSink(std::size_t stop_after = SIZE_MAX, bool throw_instead = false)
        : stop_after_(stop_after), throw_instead_(throw_instead) {}

    bool Take(std::span<const std::string_view> lines) override {
        EXPECT_FALSE(busy_.exchange(true)) << "two batches at once";
        EXPECT_FALSE(ended_) << "a batch after the sink said stop";
        EXPECT_LE(lines.size(), ordered_search::kBatch);
        EXPECT_FALSE(lines.empty());
        lines_.insert(lines_.end(), lines.begin(), lines.end());
        ++batches_;
        busy_ = false;
        if (batches_ == stop_after_) {
            ended_ = true;
            if (throw_instead_) {
                throw std::runtime_error("sink failed");
            }
            return false;
        }
        return true;
    }

    const std::vector<std::string>& lines() const { return lines_; }
    std::size_t batches() const { return batches_; }

  private:
    std::size_t stop_after_;
    bool throw_instead_;
    std::atomic<bool> busy_ = false;
    bool ended_ = false;
    std::size_t batches_ = 0;
    std::vector<std::string> lines_;
};

}  // namespace quillfen::testing
