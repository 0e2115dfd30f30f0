// Timers under the virtual clock: regular ticks that never come early, the restart rules of
// Enabled and Interval, a timer switched off in its own handler, and periods missed while a
// sound played to its end.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/TestKit.h"
#include "ui/Timer.h"

namespace {

using Ticks = std::vector<int64_t>;

class TimerTest : public ::testing::Test {
 protected:
  // A timer that records the virtual time of each tick.
  TTimer* MakeTimer(unsigned interval, bool enabled = true) {
    auto* t = new TTimer(Application);
    t->SetEnabled(enabled);
    t->SetInterval(interval);
    t->OnTimer = [this](TObject*) { ticks.push_back(kit.Backend().Millis()); };
    return t;
  }

  testkit::ScriptedToolkit kit;
  Ticks ticks;
};

TEST_F(TimerTest, OneSecondTimerTicksTenTimesInTenSeconds) {
  MakeTimer(1000);
  kit.RunFor(999);
  EXPECT_TRUE(ticks.empty());
  kit.RunFor(10000 - 999);
  EXPECT_EQ(ticks, (Ticks{1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000}));
}

TEST_F(TimerTest, EnabledAndIntervalRestartRules) {
  struct Case {
    const char* name;
    bool startEnabled;
    std::function<void(TTimer*)> at300;
    Ticks expected;  // ticks within the first 2500 ms
  };
  const Case cases[] = {
      {"switching a stopped timer on starts a fresh period",
       false,
       [](TTimer* t) { t->SetEnabled(true); },
       {1300, 2300}},
      {"switching a running timer on changes nothing",
       true,
       [](TTimer* t) { t->SetEnabled(true); },
       {1000, 2000}},
      {"a new interval starts a fresh period",
       true,
       [](TTimer* t) { t->SetInterval(500); },
       {800, 1300, 1800, 2300}},
      {"the same interval changes nothing",
       true,
       [](TTimer* t) { t->SetInterval(1000); },
       {1000, 2000}},
      {"off and on again restarts",
       true,
       [](TTimer* t) {
         t->SetEnabled(false);
         t->SetEnabled(true);
       },
       {1300, 2300}},
      {"a detached handler stops the ticks", true, [](TTimer* t) { t->OnTimer = nullptr; }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ticks.clear();
    const int64_t base = kit.Backend().Millis();
    TTimer* t = MakeTimer(1000, c.startEnabled);
    kit.RunFor(300);
    c.at300(t);
    kit.RunFor(2200);
    for (int64_t& tick : ticks) tick -= base;
    EXPECT_EQ(ticks, c.expected);
    delete t;
  }
}

TEST_F(TimerTest, TimerSwitchedOffInItsHandlerDoesNotFireAgain) {
  TTimer* oneShot = MakeTimer(200);
  oneShot->OnTimer = [&](TObject*) {
    ticks.push_back(kit.Backend().Millis());
    oneShot->SetEnabled(false);
  };
  // A timer freed by another timer's handler in the same turn does not fire either.
  TTimer* victim = MakeTimer(200);
  bool victimFired = false;
  victim->OnTimer = [&](TObject*) { victimFired = true; };
  TTimer* killer = MakeTimer(200);
  killer->OnTimer = [&](TObject*) {
    delete victim;
    killer->SetEnabled(false);
  };
  // All three are due at 200 ms; the loop fires in registration order, so move the victim
  // behind the killer.
  Application->UnregisterTimer(victim);
  Application->RegisterTimer(victim);
  kit.RunFor(1000);
  EXPECT_EQ(ticks, (Ticks{200}));
  EXPECT_FALSE(victimFired);
}

// A wave of `ms` milliseconds: 8-bit mono PCM at 8000 samples a second.
std::vector<uint8_t> Wave(int ms) {
  const uint32_t data = static_cast<uint32_t>(ms) * 8;
  std::vector<uint8_t> w(44 + data, 0x80);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) w[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto put16 = [&](size_t at, uint16_t v) {
    w[at] = static_cast<uint8_t>(v);
    w[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  std::memcpy(w.data(), "RIFF", 4);
  put32(4, 36 + data);
  std::memcpy(w.data() + 8, "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, 1);
  put32(24, 8000);
  put32(28, 8000);
  put16(32, 1);
  put16(34, 8);
  std::memcpy(w.data() + 36, "data", 4);
  put32(40, data);
  return w;
}

TEST_F(TimerTest, PeriodsMissedDuringASyncSoundComeAsOneTick) {
  const std::vector<uint8_t> sound = Wave(3500);
  TTimer* t = MakeTimer(1000);
  t->OnTimer = [&](TObject*) {
    ticks.push_back(kit.Backend().Millis());
    if (ticks.size() == 1)
      platform::CurrentBackend().PlaySoundMemory(sound.data(), sound.size(),
                                                 platform::SoundMode::Sync);
  };
  kit.RunFor(7000);
  // The sound held the loop from 1000 to 4500: one late tick, then the period again.
  EXPECT_EQ(ticks, (Ticks{1000, 4500, 5500, 6500}));
  ASSERT_EQ(kit.Backend().Sounds().size(), 1u);
  EXPECT_EQ(kit.Backend().Sounds()[0].durationMs, 3500);
  EXPECT_TRUE(kit.Backend().Sounds()[0].sync);
  // The application saw the stretch in which it took no input.
  EXPECT_EQ(Application->LongestBusyMs(), 3500);
}

}  // namespace

namespace {

// Work handed to the event loop from other threads runs on the loop's own thread, in the order
// each thread posted it, at the loop's next turn.
TEST(ApplicationPost, JobsFromOtherThreadsRunOnTheLoopsThreadInOrder) {
  testkit::ScriptedToolkit kit;
  const std::thread::id loop = std::this_thread::get_id();
  std::vector<int> ran;
  bool elsewhere = false;
  std::vector<std::thread> workers;
  workers.reserve(4);
  for (int w = 0; w < 4; ++w) {
    workers.emplace_back([&, w] {
      for (int i = 0; i < 100; ++i)
        Application->Post([&, w, i, loop] {
          elsewhere |= std::this_thread::get_id() != loop;
          ran.push_back(w * 1000 + i);
        });
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_TRUE(ran.empty());  // nothing runs until the loop turns
  Application->ProcessMessages();
  ASSERT_EQ(ran.size(), 400u);
  EXPECT_FALSE(elsewhere);
  std::vector<int> last(4, -1);
  for (const int job : ran) {
    EXPECT_GT(job % 1000, last[static_cast<size_t>(job / 1000)]) << job;
    last[static_cast<size_t>(job / 1000)] = job % 1000;
  }
}

}  // namespace
