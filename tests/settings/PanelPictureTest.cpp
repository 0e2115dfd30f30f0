// The settings panel as painted by the scripted backend: the six groups in their colours where
// the layout puts them, with a picture of the panel at its own size for a person to look at.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PanelFixture.h"
#include "platform/Platform.h"

using settingstest::PanelFixture;

namespace {

uint32_t Pixel(TColor colour) { return ColorToPixel(colour); }

TEST_F(PanelFixture, PaintedPanelShowsTheGroupsInTheirColours) {
  kit.RunFor(10);
  const TPoint origin = form->Panel_Quendilorovex->ClientToScreen({0, 0});
  auto at = [&](int x, int y) { return kit.PixelAt(origin.x + x, origin.y + y); };

  const uint32_t sky = Pixel(clSkyBlue);
  const uint32_t panel = Pixel(14264716);
  const uint32_t black = Pixel(clBlack);
  // Inside each group, away from its controls, and on its frame.
  struct Spot {
    const char* what;
    int x, y;
  } insides[] = {{"basic", 20, 190},    {"material", 230, 150}, {"thresholds", 230, 290},
                 {"feedback", 590, 95}, {"error", 590, 165},    {"devices", 590, 290}};
  for (const Spot& s : insides) EXPECT_EQ(at(s.x, s.y), sky) << s.what;
  EXPECT_EQ(at(15, 100), black);  // left frame of the basic group
  EXPECT_EQ(at(224, 15), panel);  // just left of the material group
  EXPECT_EQ(at(225, 15), black);
  EXPECT_EQ(at(420, 104), panel);  // between feedback and error information
  EXPECT_EQ(at(300, 165), panel);  // between material and thresholds
  // The band rectangles of the basic group leave no inner lines: the pixel where the top
  // band's lower edge would be is the group colour.
  EXPECT_EQ(at(100, 15 + 69), sky);

  // The panel at its own size, for looking at.
  platform::Frame picture;
  picture.Resize(608, 312);
  for (int y = 0; y < 312; ++y)
    for (int x = 0; x < 608; ++x) picture.At(x, y) = at(x, y);
  EXPECT_TRUE(platform::SavePng(picture, std::string(TEST_OUT_DIR) + "/settings_panel.png"));
}

TEST_F(PanelFixture, HiddenRowsAndEditsAreNotPainted) {
  kit.RunFor(10);
  // Where the hidden edits of the material group lie (left 171, tops 35 and 55, flat clInfoBk
  // fields), only the group background and the radio buttons' colour show.
  const TPoint p = form->PMaterial->ClientToScreen({171 + 12, 55 + 8});
  EXPECT_NE(kit.PixelAt(p.x, p.y), Pixel(clInfoBk));
  // The visible edits are clInfoBk fields.
  const TPoint e = form->EPoziom->ClientToScreen({3, form->EPoziom->Height() / 2});
  EXPECT_EQ(kit.PixelAt(e.x + 14, e.y - 4), Pixel(clInfoBk));
}

}  // namespace

namespace {

TEST_F(PanelFixture, OutOfRangeDialogStandsOverThePanel) {
  const std::string path = std::string(TEST_OUT_DIR) + "/settings_dialog.png";
  std::filesystem::remove(path);
  ClickOn(form->EPoziom);
  kit.Backend().Type("150");
  kit.Backend().Key(vk::Tab);
  kit.Backend().Wait(50);
  kit.Backend().Screenshot(path);
  kit.Backend().AnswerDialog("Anuluj");
  kit.RunFor(50);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_TRUE(kit.Backend().FailedScreenshots().empty());
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(form->EPoziom->Text(), "1");
}

}  // namespace
