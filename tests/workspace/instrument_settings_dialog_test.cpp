/*
 * Checks the instrument settings window built over the fixture's TStrategySetting and card. The
 * tests cover what its pages show after Init, what closing writes back into RTS.ini, how a missing
 * or unwritable file is handled, the risk-limit tab and the layout. SettingsDialogTest pairs the
 * dialog with a ScriptedPrompt that answers file and folder questions from queued answers and
 * records what was asked and shown. Saved reads a key back from the file on disk after Close.
 * Settings are always initialised before show, because the dialog fills its controls from them
 * when shown.
 */
#include "InstrumentSettingsDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <deque>
#include <filesystem>

#include "InstrumentSettingsFixture.h"
#include "ScriptedPrompt.h"
#include "qt_printers.h"

namespace varnelle {
namespace {

using test_support::InstrumentSettingsTest;
using test_support::TempFolder;

// The settings window of the fixture's card, with scripted answers to its file and folder
// questions.
class SettingsDialogTest : public InstrumentSettingsTest {
 protected:
  // Looks a child up by type and object name; a missing one records a failure that names it.
  template <typename Widget>
  Widget* Find(const char* name) {
    auto* widget = dialog.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  void Close() { Find<QPushButton>("btnClose")->click(); }
  // Rereads the file on each call, so it sees only what was written to disk. An absent key comes
  // back as "?".
  std::string Saved(const char* key) {
    return IniFile::Read(folder.File("RTS.ini")).GetString("StrategySetting", key).value_or("?");
  }

  test_support::ScriptedPrompt prompt;
  // Declared after prompt, so the prompt already exists when the dialog is built from it.
  TStrategySettingDialog dialog{settings, prompt};
};

TEST_F(SettingsDialogTest, ShowsItsPagesAndTheSettingsWithTheCardsPrice) {
  settings.Init(
      Write("[StrategySetting]\r\nSecurityCode=2\r\nStrikeStep=62,5\r\nStartDde=TRUE\r\n"
            "OptDescArchive=TRUE\r\nSaveToFile=FALSE\r\nWorkBook=Книга\r\nArchiveDir=/srv/"
            "archive\r\nBaseValue=1\r\n"));
  // Set after Init and before show. The field shows the card's price with a decimal comma, and the
  // settings then return that price too.
  card.BaseValue = 98650.5;
  auto* pages = dialog.findChild<QTabWidget*>();
  ASSERT_NE(pages, nullptr);
  // Selected before show, yet the window opens on the first page.
  pages->setCurrentIndex(2);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Параметры инструмента");
  ASSERT_EQ(pages->count(), 5);
  const QStringList titles = {"Общие", "Страйки и базовый актив ", "Файлы и директории",
                              "Обмен данными", "Риск-контроль"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pages->tabText(i), titles[i]);
  EXPECT_EQ(pages->currentIndex(), 0);
  EXPECT_EQ(Find<QLineEdit>("txtBaseValue")->text(), "98650,5");
  EXPECT_EQ(settings.GetBaseValue(), 98650.5);
  // The stored code 2 is shown as the instrument's name, and the strike step is shown with three
  // decimals.
  EXPECT_EQ(Find<QComboBox>("cmbSecurityCode")->currentText(), "MCXF.BR");
  EXPECT_EQ(Find<QDoubleSpinBox>("txtStrikeStep")->text(), "62,500");
  EXPECT_TRUE(Find<QCheckBox>("chkStartDde")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("chkOptDescArchive")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("chkSaveToFile")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("CheckBoxCalcIVolaty")->isEnabled());
  // WhatIfDay is absent from the file, so the field shows its default of 3.
  EXPECT_EQ(Find<QSpinBox>("txtWhatIfDay")->value(), 3);
  EXPECT_EQ(Find<QLineEdit>("txtWorkBook")->text(), "Книга");
  EXPECT_EQ(Find<QLineEdit>("DirectoryArchive")->text(), "/srv/archive");
  EXPECT_TRUE(Find<QLineEdit>("txtOptDesc")->isReadOnly());
  Close();
}

TEST_F(SettingsDialogTest, ClosingSavesWhatTheTraderChangedAndKeepsWhatTheControlsCannotShow) {
  // A chart step finer than the field shows and a rate beyond its range stay as they are.
  settings.Init(
      Write("[Window]\r\nLeft=10\r\n[StrategySetting]\r\nChartStep=250,125\r\n"
            "Rate=150\r\nEquityHistory=/old/equity.txt\r\n"));
  // One answer for the file question. The first folder question gets the archive path and the
  // second is cancelled.
  prompt.files = {std::string("/home/trader/equity.txt")};
  prompt.folders = {std::string("/srv/archive"), std::nullopt};
  dialog.show();
  Find<QDoubleSpinBox>("txtStrikeStep")->setValue(62.5);
  Find<QDoubleSpinBox>("txtPriceStep")->setValue(1.3);
  // 2,5 is saved as "2" because whole-number keys round half to even.
  Find<QDoubleSpinBox>("txtHvVolatyOffset")->setValue(2.5);
  Find<QSpinBox>("txtFirstStrike")->setValue(90000);
  Find<QCheckBox>("chkStartDde")->setChecked(false);
  Find<QCheckBox>("chkSaveToFile")->setChecked(false);
  // Index 9 is saved as "9", and the settings then give "DEREBIT.BTC" as the base security.
  Find<QComboBox>("cmbSecurityCode")->setCurrentIndex(9);
  Find<QLineEdit>("txtOptPrefix")->setText("BR");
  Find<QLineEdit>("deWorkingDir")->setText("/home/trader");
  Find<QToolButton>("feEquityHistoryButton")->click();
  Find<QToolButton>("DirectoryArchiveButton")->click();
  Find<QToolButton>("deWorkingDirButton")->click();  // cancelled: the typed folder stays
  Close();

  EXPECT_FALSE(dialog.isVisible());
  // Only the file question appears in asked; folder picks are recorded separately. The second pick
  // opened at the folder typed into the field.
  EXPECT_EQ(prompt.asked, std::vector<std::string>{"Файл эквити"});
  ASSERT_EQ(prompt.folderPicks.size(), 2u);
  EXPECT_EQ(prompt.folderPicks[1].folder, "/home/trader");
  const struct {
    const char* key;
    const char* value;
  } saved[] = {{"StrikeStep", "62,5"},
               {"PriceStep", "1,3"},
               {"HvVolatyOffset", "2"},
               {"FirstStrike", "90000"},
               {"StartDde", "FALSE"},
               {"SaveToFile", "FALSE"},
               {"SecurityCode", "9"},
               {"OptPrefix", "BR"},
               {"WorkingDir", "/home/trader"},
               {"ArchiveDir", "/srv/archive"},
               {"EquityHistory", "/home/trader/equity.txt"},
               {"ChartStep", "250,125"},
               {"Rate", "150"},
               {"LoadFromFile", "TRUE"}};
  for (const auto& s : saved) EXPECT_EQ(Saved(s.key), s.value) << s.key;
  // A key in another section of the file survives the save.
  EXPECT_EQ(IniFile::Read(folder.File("RTS.ini")).GetString("Window", "Left"), "10");
  // The card's RubKoef follows the price step chosen in the dialog.
  EXPECT_EQ(card.RubKoef, 1.3);
  EXPECT_EQ(settings.GetBaseSecurity(), "DEREBIT.BTC");
}

TEST_F(SettingsDialogTest, EveryWayOfClosingSaves) {
  settings.Init(Write("[StrategySetting]\r\n"));
  dialog.show();
  Find<QLineEdit>("txtWorkBook")->setText("MCXF.Si");
  // Rejecting the window saves just as the close button does.
  dialog.reject();
  EXPECT_EQ(Saved("WorkBook"), "MCXF.Si");
}

TEST_F(SettingsDialogTest, ClosingWithoutAFileWritesNothing) {
  // The file does not exist. Closing creates nothing and shows no message, yet the card still
  // takes the new price step.
  settings.Init(folder.File("RTS.ini"));
  dialog.show();
  Find<QDoubleSpinBox>("txtPriceStep")->setValue(10);
  Close();
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_EQ(card.RubKoef, 10);
}

TEST_F(SettingsDialogTest, AFileThatCannotBeWrittenIsToldToTheTrader) {
  // A directory at the file's path makes the save fail, and exactly one message tells the trader.
  std::filesystem::create_directory(folder.File("RTS.ini"));
  settings.Init(folder.File("RTS.ini"));
  dialog.show();
  Close();
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_NE(prompt.shown[0].find("не сохранены"), std::string::npos) << prompt.shown[0];
}

// The limits tab shows the file's limits with every default beside its field; what the
// trader changes is saved, "Значения по умолчанию" brings the defaults back, a key the tab
// does not know stays in the file.
TEST_F(SettingsDialogTest, TheRiskTabShowsSavesAndRestoresTheLimits) {
  // RiskFuture is a key the tab does not know and must survive the save.
  settings.Init(
      Write("[StrategySetting]\r\nRiskMaxOrderQtty=20\r\nRiskMaxDailyLoss=50000\r\n"
            "RiskFuture=1\r\n"));
  dialog.show();
  EXPECT_EQ(Find<QSpinBox>("spnRiskMaxOrderQtty")->value(), 20);
  // Absent limits show their defaults, 60 and 100.
  EXPECT_EQ(Find<QSpinBox>("spnRiskOrdersPerMinute")->value(), 60);
  EXPECT_EQ(Find<QDoubleSpinBox>("spnRiskTheorBand")->value(), 100);
  EXPECT_EQ(Find<QDoubleSpinBox>("spnRiskDailyLoss")->value(), 50000);
  EXPECT_EQ(Find<QLabel>("spnRiskMaxOrderQttyDefault")->text(), "по умолчанию 100");
  EXPECT_EQ(Find<QLabel>("spnRiskLastBandDefault")->text(), "по умолчанию 50");
  EXPECT_EQ(Find<QLabel>("spnRiskDailyLossDefault")->text(), "по умолчанию выключено");
  // Zero shows as the switched-off text and is saved as "0".
  Find<QSpinBox>("spnRiskMaxContractPosition")->setValue(0);
  EXPECT_EQ(Find<QSpinBox>("spnRiskMaxContractPosition")->text(), "выключено");
  Find<QDoubleSpinBox>("spnRiskLastBand")->setValue(12.5);
  Close();
  EXPECT_EQ(Saved("RiskMaxOrderQtty"), "20");
  EXPECT_EQ(Saved("RiskMaxContractPosition"), "0");
  EXPECT_EQ(Saved("RiskLastBandPercent"), "12,5");
  // A limit the trader never touched is written with its default.
  EXPECT_EQ(Saved("RiskMaxCancelsPerMinute"), "120");
  EXPECT_EQ(Saved("RiskFuture"), "1");
  EXPECT_EQ(settings.Values().Risk.MaxContractPosition, 0);

  dialog.show();
  // The defaults button restores every limit, including the daily loss, whose default 0 means
  // switched off.
  Find<QPushButton>("btnRiskDefaults")->click();
  Close();
  EXPECT_EQ(Saved("RiskMaxOrderQtty"), "100");
  EXPECT_EQ(Saved("RiskMaxContractPosition"), "1000");
  EXPECT_EQ(Saved("RiskLastBandPercent"), "50");
  EXPECT_EQ(Saved("RiskMaxDailyLoss"), "0");
}

// The window opens at the size of its content: every tab in sight without scrolling,
// and every field named by its label.
TEST_F(SettingsDialogTest, OpensWithEveryTabInSightAndEveryFieldLabelled) {
  settings.Init(Write("[StrategySetting]\r\n"));
  dialog.show();
  // Processing events lets the layout settle before tab rectangles are measured.
  QApplication::processEvents();
  const QTabBar* bar = dialog.findChild<QTabWidget*>()->tabBar();
  for (int i = 0; i < bar->count(); ++i)
    EXPECT_LE(bar->tabRect(i).right(), bar->width()) << bar->tabText(i).toStdString();

  // Every form row holding a field must have a QLabel with visible text; rows without a field are
  // skipped.
  for (const QFormLayout* form : dialog.findChildren<QFormLayout*>()) {
    for (int row = 0; row < form->rowCount(); ++row) {
      // A check box spanning the row carries its own caption.
      if (form->itemAt(row, QFormLayout::SpanningRole) != nullptr) continue;
      const QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
      if (field == nullptr) continue;
      const QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
      const auto* text = label ? qobject_cast<const QLabel*>(label->widget()) : nullptr;
      const QWidget* named = field->widget();
      ASSERT_NE(text, nullptr) << (named ? named->objectName().toStdString() : "?");
      EXPECT_FALSE(text->text().trimmed().isEmpty())
          << (named ? named->objectName().toStdString() : "?");
    }
  }
  Close();
}

}  // namespace
}  // namespace varnelle
