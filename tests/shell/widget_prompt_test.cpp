#include "WidgetPrompt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace varnelle {
namespace {

// Presses a button of the message box as soon as it is open; returns the text it showed.
std::shared_ptr<QString> Press(QMessageBox::StandardButton button) {
  auto shownText = std::make_shared<QString>();
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, button, shownText] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    *shownText = box->text();
    box->button(button)->click();
    timer->deleteLater();
  });
  timer->start(10);
  return shownText;
}

TEST(WidgetPrompt, YesNoQuestionIsTrueOnlyForYes) {
  const struct {
    QMessageBox::StandardButton pressed;
    bool answer;
  } cases[] = {{QMessageBox::Yes, true}, {QMessageBox::No, false}};
  WidgetPrompt prompt(nullptr);
  for (const auto& c : cases) {
    const auto shown = Press(c.pressed);
    EXPECT_EQ(prompt.AskYesNo("Вы действительно желаете завершить работу ?"), c.answer);
    EXPECT_EQ(*shown, "Вы действительно желаете завершить работу ?");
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

}  // namespace
}  // namespace varnelle
