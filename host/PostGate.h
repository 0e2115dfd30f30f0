#pragma once
// Lets the clinic server's worker hand its answers to the window's event loop while the window
// is there: once closed, nothing more is posted (the loop and the toolkit may be gone).

#include <functional>
#include <mutex>
#include <utility>

#include "ui/Application.h"

class PostGate {
 public:
  void Post(std::function<void()> job) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (open_ && Application != nullptr) Application->Post(std::move(job));
  }
  void Close() {
    const std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
  }

 private:
  std::mutex mutex_;
  bool open_ = true;
};
