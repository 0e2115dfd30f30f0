#pragma once
// One training's record in readable Polish: its fields, then the settings it ran with, in a
// scrollable list under a title.

#include <string>

#include "store/ResultsStore.h"
#include "ui/Panel.h"

class TLabel;
class TListGrid;

class TRecordView : public TPanel {
 public:
  explicit TRecordView(TComponent* owner);
  std::string ClassName() const override { return "TRecordView"; }

  // Shows a training (null: the hint to choose one).
  void ShowTraining(const StoredTraining* training);

  TListGrid* Lines() const { return lines_; }
  TLabel* TitleLabel() const { return titleLabel_; }

 protected:
  void Resize() override;

 private:
  void LayOut();
  TLabel* titleLabel_ = nullptr;
  TListGrid* lines_ = nullptr;
};

// UTF-8 text as the toolkit draws it (Windows-1250); the arrow of the level change, which the
// code page lacks, becomes "->".
std::string ToolkitText(const std::string& utf8);
