#pragma once
// One training's record in readable Polish: its fields, its answers, then the settings it ran
// with, in a scrollable list under a title.

#include <memory>
#include <string>
#include <vector>

#include "store/ResultsStore.h"
#include "ui/Panel.h"

class TLabel;
class TListGrid;

class TRecordView : public TPanel {
 public:
  explicit TRecordView(TComponent* owner);
  std::string ClassName() const override { return "TRecordView"; }

  // The store the training's answers are read from (not owned; null shows none).
  void SetStore(ResultsStore* store) { store_ = store; }
  // Shows a training (null: the hint to choose one): its fields at once, its answers when the
  // store has read them, then the settings it ran with.
  void ShowTraining(const StoredTraining* training);

  TListGrid* Lines() const { return lines_; }
  TLabel* TitleLabel() const { return titleLabel_; }

 protected:
  void Resize() override;

 private:
  void LayOut();
  void ShowLines();
  // Lines at the list's width: a line too long goes on at a space, on lines indented four
  // spaces more than its own.
  std::vector<std::string> Wrapped(const std::vector<std::string>& lines) const;
  // The fields, the answers and the settings, each wrapped so.
  std::vector<std::string> WrappedLines() const;
  ResultsStore* store_ = nullptr;
  // The lines of the training shown (Windows-1250): its fields, its answers, its settings.
  std::vector<std::string> fields_;
  std::vector<std::string> answers_;
  std::vector<std::string> settings_;
  std::vector<std::string> shownLines_;  // every line as shown, wrapped
  // Answers for a training shown before (or a view that is gone) are dropped.
  int generation_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  TLabel* titleLabel_ = nullptr;
  TListGrid* lines_ = nullptr;
};

// UTF-8 text as the toolkit draws it (Windows-1250); the arrow of the level change, which the
// code page lacks, becomes "->".
std::string ToolkitText(const std::string& utf8);
