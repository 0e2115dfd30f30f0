#include "panels/Clock.h"

#include <cstdio>

#include "material/Resdatfile.h"
#include "ui/Image.h"
#include "ui/SysUtils.h"

namespace {

// The pieces' rectangles as fractions of the side. The side bands are 31/192 of the side wide
// and the top band a sixth high; the quarters of the dial meet at (M, N).
constexpr float kA = 31.0f / 192.0f;
constexpr float kB = 161.0f / 192.0f;
constexpr float kC = 1.0f / 6.0f;
constexpr float kM = (kA + kB) / 2.0f;
constexpr float kN = (kC + kB) / 2.0f;

struct PieceRect {
  float left, top, right, bottom;
};
constexpr PieceRect kPieceRects[CClock::kPieces] = {
    {0, 0, 1, kC},     // band along the top
    {0, kB, 1, 1},     // band along the bottom
    {0, kC, kA, kB},   // band along the left side
    {kB, kC, 1, kB},   // band along the right side
    {kA, kC, kM, kN},  // upper left quarter of the dial
    {kM, kC, kB, kN},  // upper right quarter
    {kA, kN, kM, kB},  // lower left quarter
    {kM, kN, kB, kB},  // lower right quarter
};

// The step whose drawing a piece shows at a step. A quarter of the dial keeps one picture
// while the edge of the time sector lies in another quarter; the bands never change except
// the top band's crown on a full clock.
int PictureCode(int step, int piece) {
  switch (piece) {
    case 0:
      return step == 60 ? 0x3C : 0;
    case 4:
      return step <= 16 ? step : step <= 59 ? 0x10 : 0x3C;
    case 5:
      return step <= 45 ? 0 : step;
    case 6:
      if (step <= 15) return 0;
      if (step <= 31) return step;
      return step <= 59 ? 0x1F : 0x3C;
    case 7:
      if (step <= 30) return 0;
      if (step <= 49) return step;
      if (step == 50) return 0x31;
      if (step <= 55) return 0x33;
      return step <= 59 ? 0x38 : 0x3C;
    default:
      return 0;
  }
}

}  // namespace

CClock::CClock(TComponent* owner, RESDATFILE& archive) : TPanel(owner), archive_(archive) {
  if (auto* windowed = dynamic_cast<TWinControl*>(owner)) SetParent(windowed);
  SetParentColor(true);
  SetBevelOuter(TBevelCut::bvNone);
  for (size_t i = 0; i < pieces_.size(); ++i) {
    // The pieces belong to the clock's owner, like the clock itself, and live on the clock.
    // Whichever goes first, the owner or the clock, the clock forgets a piece that is freed.
    TImage*& piece = pieces_[i];
    piece = new TImage(owner);
    piece->OnDestroy = [this, i](TObject*) { pieces_[i] = nullptr; };
    piece->SetParent(this);
    piece->SetStretch(true);
    piece->SetCenter(true);
    piece->SetAutoSize(false);
  }
  SetFraction(1);
}

CClock::~CClock() {
  for (TImage*& piece : pieces_) FreeAndNil(piece);
}

void CClock::SetSide(int side) {
  SetBounds(Left(), Top(), side, side);
  for (int i = 0; i < kPieces; ++i) {
    const PieceRect& r = kPieceRects[i];
    const int left = static_cast<int>(static_cast<float>(side) * r.left);
    const int top = static_cast<int>(static_cast<float>(side) * r.top);
    const int right = static_cast<int>(static_cast<float>(side) * r.right);
    const int bottom = static_cast<int>(static_cast<float>(side) * r.bottom);
    if (TImage* piece = pieces_[static_cast<size_t>(i)])
      piece->SetBounds(left, top, right - left, bottom - top);
  }
}

int CClock::StepFor(float x) {
  if (!(x >= 0.0f)) x = 0.0f;
  if (x > 1.0f) x = 1.0f;
  // The sum is kept in single precision on purpose: the step boundaries (about 0.99183 for
  // the full clock, 0.0085 for the empty one) follow from it.
  const float scaled = 60.0f * x + 0.49f;
  return static_cast<int>(scaled);
}

std::string CClock::PictureName(int step, int piece) {
  char name[32];
  std::snprintf(name, sizeof name, "std\\clock_%d_%02X.bmp", piece, PictureCode(step, piece));
  return name;
}

void CClock::SetFraction(float x) {
  if (!(x >= 0.0f)) x = 0.0f;
  if (x > 1.0f) x = 1.0f;
  fraction_ = x;
  step_ = StepFor(x);
  for (int p = 0; p < kPieces; ++p) {
    const std::string name = PictureName(step_, p);
    std::string& loaded = loadedNames_[static_cast<size_t>(p)];
    if (name == loaded) continue;
    const int index = archive_.FindEntry(name);
    // A missing picture leaves the piece as it was and is looked up again next time; one that
    // does not decode leaves the piece blank and counts as shown.
    TImage* piece = pieces_[static_cast<size_t>(p)];
    if (index < 0 || piece == nullptr) continue;
    archive_.LoadImageEntry(index, piece);
    loaded = name;
  }
}
