#include "WidgetPrompt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace varnelle {
namespace {

// Presses a button of the first message box that opens while it lives, and keeps the text
// the box showed. Its timer ends with it, so it never answers another test's box.
class BoxPresser {
 public:
  explicit BoxPresser(QMessageBox::StandardButton button) {
    QObject::connect(&timer_, &QTimer::timeout, [this, button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      timer_.stop();
      shownText = box->text();
      box->button(button)->click();
    });
    timer_.start(10);
  }

  QString shownText;

 private:
  QTimer timer_;
};

TEST(WidgetPrompt, YesNoQuestionIsTrueOnlyForYes) {
  const struct {
    QMessageBox::StandardButton pressed;
    bool answer;
  } cases[] = {{QMessageBox::Yes, true}, {QMessageBox::No, false}};
  WidgetPrompt prompt(nullptr);
  for (const auto& c : cases) {
    const BoxPresser presser(c.pressed);
    EXPECT_EQ(prompt.AskYesNo("Вы действительно желаете завершить работу ?"), c.answer);
    EXPECT_EQ(presser.shownText, "Вы действительно желаете завершить работу ?");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box is closed";
  }
}

TEST(DialogFilter, TurnsBarSeparatedFiltersIntoDialogFilters) {
  const struct {
    const char* program;
    const char* dialog;
  } cases[] = {{"Text files (*.txt)|*.txt", "Text files (*.txt)"},
               {"Архив|*.dat;*.bak|Все|*", "Архив (*.dat *.bak);;Все (*)"},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(DialogFilter(c.program), c.dialog) << c.program;
}

// The filter a dialog opens with: the board is saved as text unless the trader picks ".dtp".
TEST(DialogFilter, TheChosenFilterIsTheDialogFilterAtItsIndex) {
  const std::string filter = "Option desc files (*.dtp)|*.dtp|Text files (*.txt)|*.txt";
  const struct {
    int index;
    const char* dialog;
  } cases[] = {{0, "Option desc files (*.dtp)"}, {1, "Text files (*.txt)"}, {2, ""}, {-1, ""}};
  for (const auto& c : cases) EXPECT_EQ(DialogFilterAt(filter, c.index), c.dialog) << c.index;
}

}  // namespace
}  // namespace varnelle
