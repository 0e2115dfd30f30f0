#include "ui/Timer.h"

#include "platform/Platform.h"
#include "ui/Application.h"

namespace {

long long Now() { return platform::HasBackend() ? platform::CurrentBackend().Millis() : 0; }

}  // namespace

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  if (Application != nullptr) Application->RegisterTimer(this);
  Restart();
}

TTimer::~TTimer() {
  if (Application != nullptr) Application->UnregisterTimer(this);
}

void TTimer::SetInterval(unsigned ms) {
  if (interval_ == ms) return;
  interval_ = ms;
  Restart();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (enabled_) Restart();
}

void TTimer::Restart() { deadline_ = Now() + interval_; }

void TTimer::Fire(long long now) {
  if (!Armed()) return;
  // Keep the period's phase, so a 1000 ms timer ticks at whole seconds however late the loop
  // comes; periods missed entirely are merged into this one tick.
  deadline_ += interval_;
  if (deadline_ <= now) deadline_ = now + interval_;
  // The handler may detach itself or free the timer; call a copy.
  const TNotifyEvent handler = OnTimer;
  handler(this);
}
