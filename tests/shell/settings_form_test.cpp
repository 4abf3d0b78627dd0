/*
 * Tests the settings dialog, TSettings, by building it over a settings store kept in an INI file
 * inside a temporary folder, with a scripted prompt answering its questions. Controls are found by
 * object name through Control, which throws when a name is missing so the test fails with that
 * name. Persistence is checked by calling Program::Open again on the same file, which stands for
 * the next program start. The fixture builds the style guard first, then the program, the store
 * and the form, so the form is destroyed before the style is put back. The last test opens the
 * dialog from the main window's menu and answers it from a polling timer.
 */
#include "SettingsForm.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "MainForm.h"
#include "ScriptedPrompt.h"
#include "TempFolder.h"
#include "ThemeManager.h"
#include "qt_printers.h"

namespace varnelle {
namespace {

// findChild searches all descendants, not only direct children. Throwing instead of returning null
// turns a missing control into a failure that names it, where dereferencing null would crash the
// whole run.
template <typename T>
T& Control(const QWidget& parent, const char* objectName) {
  auto* control = parent.findChild<T*>(objectName);
  if (control == nullptr) throw std::runtime_error(std::string("no control ") + objectName);
  return *control;
}

// A check box names itself; any other control is named by the label that points at it.
QString CaptionOf(const QWidget& form, const QWidget& control) {
  // qobject_cast yields null for anything that is not a button, so only buttons take their own
  // text.
  if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) return button->text();
  // The first label whose buddy is this control supplies the caption. The placeholder returned
  // otherwise never equals a real caption, so the mismatch shows up in the test output.
  for (const QLabel* label : form.findChildren<QLabel*>())
    if (label->buddy() == &control) return label->text();
  return "<no caption>";
}

// The settings of one program run over a temporary registry file.
struct Program {
  // Each call builds a new store over the same file, so a second call reads only what an earlier
  // store has written. The folder path passed in is the base of the defaults: the first-start test
  // expects the terminal path to be the folder's "quik".
  TGlobalSettingsStore Open() const {
    return TGlobalSettingsStore(
        std::make_unique<QSettings>(QString::fromStdString(folder.File("Varnelle.conf")),
                                    QSettings::IniFormat),
        folder.Path().string());
  }

  // Declared before the prompt, so the temporary folder outlives every store opened on it.
  test_support::TempFolder folder;
  test_support::ScriptedPrompt prompt;
};

// The style is the whole application's: a test that changes it puts the style, the palette
// and the style the program records back as they were, however the test ends.
class StyleKept {
 public:
  // Takes the program's recorded style, the toolkit style and the palette before the test can
  // change any of them.
  StyleKept()
      : active_(TThemeManager::GetActiveStyle()),
        style_(QApplication::style()->name()),
        palette_(QApplication::palette()) {}
  // The program's own switch does the restoring. The two checks then confirm that it also brought
  // back the toolkit style and the palette, and a failure is counted against the test that is
  // ending.
  ~StyleKept() {
    TThemeManager::SetActiveStyle(active_);
    EXPECT_EQ(QApplication::style()->name(), style_);
    EXPECT_TRUE(QApplication::palette() == palette_) << "the palette is put back";
  }
  // A copy would restore the style a second time, from a stale record.
  StyleKept(const StyleKept&) = delete;
  StyleKept& operator=(const StyleKept&) = delete;

 private:
  std::string active_;
  QString style_;
  QPalette palette_;
};

// Members are built in declaration order and destroyed in reverse. store_ needs program_ to be
// built first, and form_ holds references to store_ and the prompt. style_ is declared first, so
// it is destroyed last, after the form is gone.
class SettingsFormTest : public ::testing::Test {
 protected:
  StyleKept style_;
  Program program_;
  TGlobalSettingsStore store_ = program_.Open();
  TSettings form_{store_, program_.prompt};
};

TEST_F(SettingsFormTest, FourTabsCarryTheirCaptionsAndControls) {
  // The form is shown so that tab geometry is laid out before widths are measured.
  form_.show();
  EXPECT_EQ(form_.windowTitle(), QStringLiteral("Настройки программы"));
  const auto& tabs = Control<QTabWidget>(form_, "PageControl");
  QStringList captions;
  // All tabs must have the width of the first one, at least 115 pixels.
  const int tabWidth = tabs.tabBar()->tabRect(0).width();
  EXPECT_GE(tabWidth, 115);
  for (int i = 0; i < tabs.count(); ++i) {
    captions << tabs.tabText(i);
    EXPECT_EQ(tabs.tabBar()->tabRect(i).width(), tabWidth) << i;
    const int captionWidth = tabs.tabBar()->fontMetrics().horizontalAdvance(tabs.tabText(i));
    // The strict comparison leaves room around the caption's text width, so the tab does not clip
    // it.
    EXPECT_GT(tabWidth, captionWidth) << "caption " << i << " is not cut";
    EXPECT_LE(tabs.tabBar()->tabRect(i).right(), tabs.width()) << "tab " << i << " in view";
  }
  EXPECT_EQ(captions,
            QStringList({QStringLiteral("Общие"), QStringLiteral("Терминал"),
                         QStringLiteral("Торговая сессия"), QStringLiteral("Тема оформления")}));
  EXPECT_EQ(tabs.currentIndex(), 0);

  // Each row gives a tab index, an object name and the caption expected from CaptionOf. An empty
  // caption checks only that the control is there, as for the style grid.
  const struct {
    int tab;
    const char* control;
    QString caption;
  } controls[] = {
      {0, "txtClientName", QStringLiteral("Клиент")},
      {0, "txtClientCode", QStringLiteral("Код клиента")},
      {0, "txtAccountForts", QStringLiteral("Счет FORTS")},
      {0, "chkWorkingDay", QStringLiteral("Рабочий выходной")},
      {1, "TerminalPath", QStringLiteral("Рабочая директория")},
      {1, "chkTerminalConnect", QStringLiteral("Авто-подключение")},
      {1, "chkSendTransantion", QStringLiteral("Отправка транзанкций")},
      {1, "cmbTerminalConnectionType", QStringLiteral("Способ подключения")},
      {1, "txtTrans2QuikLibrary", QStringLiteral("Библиотека транзакций")},
      {1, "txtPokeAddress", QStringLiteral("Адрес сервера таблиц")},
      {1, "txtPokePort", QStringLiteral("Порт сервера таблиц")},
      {1, "txtPokeToken", QStringLiteral("Ключ доступа")},
      {1, "txtPokeMaxConnections", QStringLiteral("Предел подключений")},
      {2, "txtStartSession", QStringLiteral("Начало торгов")},
      {2, "txtEndSession", QStringLiteral("Окончание торгов")},
      {2, "txtStartDayClearing", QStringLiteral("Дневной перерыв, начало")},
      {2, "txtEndDayClearing", QStringLiteral("Дневной перерыв, конец")},
      {2, "txtStartEvnClearing", QStringLiteral("Вечерний перерыв, начало")},
      {2, "txtEndEvnClearing", QStringLiteral("Вечерний перерыв, конец")},
      {3, "GridStyles", ""},
  };
  for (const auto& c : controls) {
    // The search starts at the tab's page, so a control placed on a different tab counts as
    // missing.
    const auto* control = tabs.widget(c.tab)->findChild<QWidget*>(c.control);
    // ASSERT ends the test at once, because the control is dereferenced next.
    ASSERT_NE(control, nullptr) << c.control << " on tab " << c.tab;
    if (!c.caption.isEmpty()) {
      EXPECT_EQ(CaptionOf(form_, *control), c.caption) << c.control;
    }
  }
  const auto& connection = Control<QComboBox>(form_, "cmbTerminalConnectionType");
  // Item 0 is the one the close test selects and expects to be stored as the Trans2Quik connection
  // type.
  EXPECT_EQ(connection.count(), 2);
  EXPECT_EQ(connection.itemText(0), "TRANS2QUIK");
  EXPECT_EQ(connection.itemText(1), "TEXTFILE");
  EXPECT_EQ(Control<QPushButton>(form_, "btnClose").text(), QStringLiteral("Закрыть"));
}

TEST_F(SettingsFormTest, FirstStartShowsTheDefaults) {
  // The form is never shown here: the defaults come from constructing it over an empty settings
  // file.
  EXPECT_EQ(Control<QLineEdit>(form_, "txtClientName").text(), QStringLiteral("Ф.И.О."));
  EXPECT_EQ(Control<QLineEdit>(form_, "txtAccountForts").text(), "SPBFUT00CAS");
  EXPECT_FALSE(Control<QCheckBox>(form_, "chkWorkingDay").isChecked());
  EXPECT_EQ(Control<QLineEdit>(form_, "TerminalPath").text(),
            QString::fromStdString(program_.folder.File("quik")));
  EXPECT_TRUE(Control<QCheckBox>(form_, "chkTerminalConnect").isChecked());
  EXPECT_TRUE(Control<QCheckBox>(form_, "chkSendTransantion").isChecked());
  EXPECT_EQ(Control<QComboBox>(form_, "cmbTerminalConnectionType").currentText(), "TEXTFILE");
  EXPECT_EQ(Control<QTimeEdit>(form_, "txtStartSession").text(), "10:00");
  EXPECT_EQ(Control<QTimeEdit>(form_, "txtEndSession").text(), "23:50");
  EXPECT_EQ(Control<QTimeEdit>(form_, "txtEndDayClearing").text(), "14:03");
  EXPECT_EQ(Control<QLineEdit>(form_, "txtPokeAddress").text(), "127.0.0.1");
  EXPECT_EQ(Control<QSpinBox>(form_, "txtPokePort").value(), 18700);
  EXPECT_EQ(Control<QSpinBox>(form_, "txtPokeMaxConnections").value(), 16);
  // isHidden is used because isVisible is false for every child of a window that is not shown.
  EXPECT_TRUE(Control<QLabel>(form_, "lblPokeWarning").isHidden());
}

// The warning follows the fields as the trader types, before anything is stored.
TEST_F(SettingsFormTest, AnAddressOpenToTheNetworkWithoutATokenIsWarnedOf) {
  // Cases run in order and set both fields each time, so the warning is judged from the pair just
  // typed. Loopback addresses never warn. Wildcard and network addresses warn only without a
  // token. An incomplete address such as "192.168." does not warn.
  form_.show();
  auto& address = Control<QLineEdit>(form_, "txtPokeAddress");
  auto& token = Control<QLineEdit>(form_, "txtPokeToken");
  const auto& warning = Control<QLabel>(form_, "lblPokeWarning");
  const struct {
    const char* address;
    const char* token;
    bool warned;
  } cases[] = {{"127.0.0.1", "", false},     {"::1", "", false},         {"127.0.0.5", "", false},
               {"0.0.0.0", "", true},        {"192.168.1.20", "", true}, {"::", "", true},
               {"0.0.0.0", "s3cret", false}, {"192.168.", "", false}};
  for (const auto& c : cases) {
    address.setText(c.address);
    token.setText(c.token);
    EXPECT_EQ(!warning.isHidden(), c.warned) << c.address << " / " << c.token;
  }
  EXPECT_NE(warning.text().indexOf(QStringLiteral("любая программа в сети")), -1);
}

TEST_F(SettingsFormTest, TheConnectionLimitIsStoredForTheNextStart) {
  Control<QSpinBox>(form_, "txtPokeMaxConnections").setValue(4);
  // accept stores the edits, and a store opened afterwards reads back 4.
  form_.accept();
  EXPECT_EQ(program_.Open().GetPokeServerConfig().maxConnections, 4);
}

TEST_F(SettingsFormTest, TheLibraryPathIsStoredAndAnEmptyOneMeansTheProgramsOwn) {
  auto& library = Control<QLineEdit>(form_, "txtTrans2QuikLibrary");
  EXPECT_EQ(library.text(), "");
  // Spaces on both sides are trimmed before the path is stored.
  library.setText("  /srv/bridge/libtrans2quik.so ");
  form_.accept();
  EXPECT_EQ(program_.Open().Values().Trans2QuikLibrary, "/srv/bridge/libtrans2quik.so");
}

TEST_F(SettingsFormTest, FolderButtonAsksFromTheFolderShownAndKeepsItOnCancel) {
  auto& path = Control<QLineEdit>(form_, "TerminalPath");
  auto& browse = Control<QAbstractButton>(form_, "btnTerminalPath");
  const std::string shown = path.text().toStdString();
  // The first pick returns a folder. The second returns nothing, which stands for the trader
  // cancelling.
  program_.prompt.folders = {"/opt/QUIK Junior", std::nullopt};

  browse.click();
  ASSERT_EQ(program_.prompt.folderPicks.size(), 1u);
  EXPECT_EQ(program_.prompt.folderPicks[0].caption, "Рабочая директория");
  // The dialog opens at the folder the field showed before the click.
  EXPECT_EQ(program_.prompt.folderPicks[0].folder, shown);
  EXPECT_EQ(path.text(), "/opt/QUIK Junior");

  browse.click();
  // The second dialog starts from the folder chosen the first time.
  EXPECT_EQ(program_.prompt.folderPicks.at(1).folder, "/opt/QUIK Junior");
  EXPECT_EQ(path.text(), "/opt/QUIK Junior") << "cancel keeps the folder";
}

// However the window is closed, the edits are stored and the session follows them; until
// then cards keep the old session.
TEST(SettingsFormClose, StoresTheEditsAndRebuildsTheSession) {
  // A new Program each time keeps the file written by one way of closing from being read by the
  // next.
  const struct {
    const char* way;
    std::function<void(TSettings&)> close;
  } ways[] = {
      {"button", [](TSettings& f) { Control<QPushButton>(f, "btnClose").click(); }},
      {"escape", [](TSettings& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
      {"title bar", [](TSettings& f) { f.close(); }},
  };
  for (const auto& w : ways) {
    Program program;
    TGlobalSettingsStore store = program.Open();
    TSettings form(store, program.prompt);
    form.show();
    Control<QLineEdit>(form, "txtClientName").setText(QStringLiteral("Сидоров С.С."));
    Control<QCheckBox>(form, "chkWorkingDay").setChecked(true);
    Control<QComboBox>(form, "cmbTerminalConnectionType").setCurrentIndex(0);
    Control<QSpinBox>(form, "txtPokePort").setValue(18900);
    Control<QTimeEdit>(form, "txtStartSession").setTime(QTime(9, 0));
    Control<QTimeEdit>(form, "txtStartEvnClearing").setTime(QTime(18, 30));
    // Before the window closes the store still has the default start hour, so edits are not
    // applied while typing.
    EXPECT_EQ(store.GetMarketSession().StartSessionHour, 10) << w.way;

    w.close(form);
    EXPECT_FALSE(form.isVisible()) << w.way;
    EXPECT_EQ(store.GetMarketSession().StartSessionHour, 9) << w.way;
    // With the evening break set to start at 18:30, the store reports 30 as the main session's end
    // minute.
    EXPECT_EQ(store.GetMarketSession().EndMainSessionMin, 30) << w.way;
    // A second store over the same file shows the edits were written, not only kept in memory.
    const TGlobalSettingsStore restarted = program.Open();
    EXPECT_EQ(restarted.Values().ClientName, "Сидоров С.С.") << w.way;
    EXPECT_TRUE(restarted.Values().WorkingDay) << w.way;
    EXPECT_EQ(restarted.Values().TerminalConnectionType, TTerminalConnectionType::Trans2Quik)
        << w.way;
    EXPECT_EQ(restarted.GetPokeServerConfig().port, 18900) << w.way;
    EXPECT_EQ(restarted.GetMarketSession().StartSessionHour, 9) << w.way;
  }
}

TEST_F(SettingsFormTest, StyleTableListsOurStylesAndStandsOnTheOneInForce) {
  const auto& grid = Control<QTableWidget>(form_, "GridStyles");
  EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), QStringLiteral("Название темы"));
  QStringList names;
  for (int row = 0; row < grid.rowCount(); ++row) names << grid.item(row, 0)->text();
  // The rows follow the order of the manager's style names. Row 0 is current because the plain
  // style is in force.
  EXPECT_EQ(names, QStringList({"Windows", "Fusion Light", "Fusion Dark"}));
  EXPECT_EQ(grid.currentRow(), 0);

  // The fixture's StyleKept puts the plain style back after this switch. A form built under Fusion
  // Light stands on row 1.
  ASSERT_TRUE(TThemeManager::SetActiveStyle("Fusion Light"));
  TSettings underLight(store_, program_.prompt);
  EXPECT_EQ(Control<QTableWidget>(underLight, "GridStyles").currentRow(), 1);
}

TEST_F(SettingsFormTest, DoubleClickedStyleIsStoredForTheNextStartOnly) {
  auto& tabs = Control<QTabWidget>(form_, "PageControl");
  // Tab 3 is made current and the form shown, so the grid has real geometry and the cell rect can
  // be clicked.
  tabs.setCurrentIndex(3);
  form_.show();
  auto& grid = Control<QTableWidget>(form_, "GridStyles");
  const QRect cell = grid.visualItemRect(grid.item(2, 0));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
  // The first click selects the row and the double click at the same point picks that style.
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());

  // Exactly one message is shown, the notice that the change needs a restart.
  EXPECT_EQ(program_.prompt.shown,
            std::vector<std::string>{"Изменения вступят в силу после перезапуска программы"});
  EXPECT_EQ(program_.Open().Values().DefaultStyle, "Fusion Dark") << "stored before closing";
  // Only the stored choice changes. The active style stays as it was until the program starts
  // again.
  EXPECT_EQ(TThemeManager::GetActiveStyle(), "Windows") << "the look stays until a restart";
  form_.close();
  EXPECT_EQ(program_.Open().Values().DefaultStyle, "Fusion Dark") << "closing keeps the choice";
}

TEST(MainFormSettings, MenuItemShowsTheWindowModallyOverTheMainWindow) {
  Program program;
  TGlobalSettingsStore store = program.Open();
  PokeServerConfig anyPort;
  // Port 0 lets the system pick a free port, so the main form's table server cannot clash with
  // another run.
  anyPort.port = 0;
  ManualClock clock;
  TMainForm mainForm("/opt/varnelle/Varnelle", anyPort, program.prompt, clock,
                     program.folder.Path().string());
  mainForm.SetGlobalSettings(store);
  auto& item = *mainForm.findChild<QAction*>("mnuSettings");
  QString title;
  const QWidget* owner = nullptr;
  QTimer poll;
  // trigger runs the dialog modally and does not return until it closes. This handler fires every
  // 10 ms, records the title and parent of the modal settings form, and then closes it. Before the
  // form opens, and after it closes, it returns early.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* form = qobject_cast<TSettings*>(QApplication::activeModalWidget());
    if (form == nullptr) return;
    title = form->windowTitle();
    owner = form->parentWidget();
    Control<QPushButton>(*form, "btnClose").click();
  });
  poll.start(10);
  // If the dialog were not modal, trigger would return before the timer could see it, and title
  // would stay empty.
  item.trigger();  // returns once the window is closed
  EXPECT_EQ(title, QStringLiteral("Настройки программы"));
  EXPECT_EQ(owner, &mainForm);
  // Closing the dialog wrote the settings file into the program's folder.
  EXPECT_TRUE(std::filesystem::exists(program.folder.File("Varnelle.conf")));
}

}  // namespace
}  // namespace varnelle
