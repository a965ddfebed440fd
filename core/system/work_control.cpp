/*
 * Passes progress up from parts of a work to its listener and a stop request down to all of them.
 * A report checks for the stop first, is dropped if it comes from another thread or goes back, and
 * is then scaled and handed to the enclosing control until the outermost one calls the listener.
 */
#include "core/system/work_control.h"

#include <algorithm>

namespace quillfen {

WorkControl::WorkControl(std::stop_token stop, Listener listener)
    : stop_(std::move(stop)), listener_(std::move(listener)) {}

WorkControl::WorkControl(WorkControl& whole, double begin, double end)
    : stop_(whole.stop_),
      whole_(&whole),
      begin_(begin),
      end_(end),
      reporter_(whole.reporter_),
      last_(0.0) {}

WorkControl WorkControl::Part(double begin, double end) {
    return {*this, begin, end};
}

void WorkControl::Report(double fraction) {
    ThrowIfStopped();
    if ((whole_ == nullptr && !listener_) || std::this_thread::get_id() != reporter_) {
        return;
    }
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (fraction < last_) {
        return;
    }
    last_ = fraction;
    if (whole_ != nullptr) {
        // A part from 0.5 to 0.9 that is half done reports 0.7 to its whole.
        whole_->Report(begin_ + (end_ - begin_) * fraction);
    } else {
        listener_(fraction);
    }
}

void WorkControl::ThrowIfStopped() const {
    if (stop_.stop_requested()) {
        throw WorkStopped();
    }
}

WorkControl& WorkControl::Unwatched() {
    static WorkControl unwatched;
    return unwatched;
}

}  // namespace quillfen
