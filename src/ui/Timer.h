#pragma once
// TTimer: fires OnTimer every Interval milliseconds while Enabled, scheduled by the
// application's event loop from the platform clock. As in the class library: switching a
// stopped timer on or changing its interval starts a fresh period; switching on a running
// timer changes nothing; a timer switched off inside its own OnTimer does not fire again.
// Periods missed while the loop was held up (a sound played to its end) come as one tick.

#include "ui/Component.h"

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;
  std::string ClassName() const override { return "TTimer"; }

  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  TNotifyEvent OnTimer;

  // For the event loop.
  bool Armed() const { return enabled_ && interval_ > 0 && OnTimer != nullptr; }
  long long Deadline() const { return deadline_; }
  void Fire(long long now);

 private:
  void Restart();
  unsigned interval_ = 1000;
  bool enabled_ = true;
  long long deadline_ = 0;
};
