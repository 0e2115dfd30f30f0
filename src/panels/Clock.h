#pragma once
// CClock: a clock face showing how much of a time limit is left. The square face is put
// together from eight bitmap pieces; a fraction of remaining time (1 = all left) selects one of
// 61 steps, and each step names one archive picture per piece. Only the pieces whose picture
// changes are loaded again, so the once-a-second update costs at most a few archive reads.

#include <array>
#include <string>

#include "ui/Panel.h"

class RESDATFILE;
class TImage;

class CClock : public TPanel {
 public:
  static constexpr int kPieces = 8;
  static constexpr int kSteps = 61;  // 0 (no time left) .. 60 (all time left)

  // The archive belongs to the caller (the control bar) and must outlive the clock. The clock
  // parents itself on its owner when the owner is a windowed control, and starts full.
  CClock(TComponent* owner, RESDATFILE& archive);
  ~CClock() override;
  std::string ClassName() const override { return "CClock"; }

  // Makes the clock a square of this side and lays the pieces out on it.
  void SetSide(int side);
  // Shows the step of x, the share of the time still left; x is clamped to 0..1 and anything
  // that is not a number counts as 0.
  void SetFraction(float x);

  float Fraction() const { return fraction_; }
  int Step() const { return step_; }
  TImage* Piece(int piece) const { return pieces_[static_cast<size_t>(piece)]; }
  // The archive entry a piece shows; empty until one was loaded.
  const std::string& LoadedName(int piece) const {
    return loadedNames_[static_cast<size_t>(piece)];
  }

  // The step a fraction selects (after clamping), and the entry name of a piece at a step.
  static int StepFor(float x);
  static std::string PictureName(int step, int piece);

 private:
  RESDATFILE& archive_;
  std::array<TImage*, kPieces> pieces_{};
  std::array<std::string, kPieces> loadedNames_;
  float fraction_ = 0;
  int step_ = 0;
};
