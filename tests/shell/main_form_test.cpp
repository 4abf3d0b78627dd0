#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QTcpServer>
#include <stdexcept>
#include <string>

#include "MainForm.h"
#include "ScriptedPrompt.h"
#include "TableManager.h"
#include "qt_printers.h"

namespace varnelle {
namespace {

// One line per menu entry: object name, text and the states a user would notice.
QStringList Describe(const QMenu& menu) {
  QStringList items;
  for (const QAction* action : menu.actions()) {
    if (action->isSeparator()) {
      items << "-";
      continue;
    }
    QString item = action->objectName() + " " + action->text();
    // A hidden action also reports itself disabled, so only a visible one shows that state.
    if (!action->isVisible()) {
      item += " [hidden]";
    } else if (!action->isEnabled()) {
      item += " [disabled]";
    }
    items << item;
  }
  return items;
}

// The table service on any free port, so tests never meet a running workstation.
PokeServerConfig AnyPort() {
  PokeServerConfig config;
  config.port = 0;
  return config;
}

class MainFormTest : public ::testing::Test {
 protected:
  MainFormTest() : form_("/opt/varnelle/Varnelle", AnyPort(), prompt_) {
    form_.resize(1024, 768);
    form_.show();
  }

  QAction& Action(const char* objectName) {
    auto* action = form_.findChild<QAction*>(objectName);
    if (action == nullptr) throw std::runtime_error(std::string("no action ") + objectName);
    return *action;
  }

  test_support::ScriptedPrompt prompt_;
  TMainForm form_;
};

TEST(MainFormCaption, NamesTheProgramAndItsTableServiceAfterTheFile) {
  const struct {
    const char* file;
    QString caption;
    const char* service;
  } cases[] = {{"/usr/bin/Kestrune", QStringLiteral("Kestrune (версия: 7.2.0)"), "Kestrune"},
               {"/usr/bin/Varnelle", QStringLiteral("Varnelle (версия: 7.2.0)"), "Varnelle"},
               {"/usr/bin/trader", "Varnelle", "Kestrune"}};
  for (const auto& c : cases) {
    test_support::ScriptedPrompt prompt;
    TMainForm form(c.file, AnyPort(), prompt);
    EXPECT_EQ(form.windowTitle(), c.caption) << c.file;
    EXPECT_EQ(form.TableMgr()->Server()->ServiceName(), c.service) << c.file;
  }
}

TEST(MainFormStart, TableServicePortInUseIsShownAndTheWindowStillWorks) {
  QTcpServer occupant;
  ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, 0));
  PokeServerConfig config;
  config.port = occupant.serverPort();
  test_support::ScriptedPrompt prompt;
  TMainForm form("/opt/varnelle/Varnelle", config, prompt);
  form.resize(1024, 768);
  form.show();
  for (int i = 0; i < 5 && prompt.shown.empty(); ++i) QCoreApplication::processEvents();
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].rfind("Не удалось зарегистрировать имя DDE-сервиса 'Varnelle'\n", 0),
            0u)
      << prompt.shown[0];
  EXPECT_NE(prompt.shown[0].find(std::to_string(config.port)), std::string::npos);
  EXPECT_EQ(form.findChild<QLabel*>("StatusPanel2")->text(),
            QStringLiteral("Не удалось зарегистрировать имя DDE-сервиса 'Varnelle'"));
  form.hide();
  form.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(prompt.shown.size(), 1u) << "told once";
}

TEST_F(MainFormTest, MenuBarHasTheMenusInOrder) {
  QStringList titles;
  for (const QAction* action : form_.menuBar()->actions()) titles << action->text();
  EXPECT_EQ(titles, QStringList({QStringLiteral("Инструменты"), QStringLiteral("Торговля"),
                                 QStringLiteral("Моделирование"), QStringLiteral("Опции"), "?"}));
}

struct MenuCase {
  const char* objectName;
  QStringList items;
};

void PrintTo(const MenuCase& c, std::ostream* out) {
  *out << c.objectName;
}

class MainFormMenus : public MainFormTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MainFormMenus, HoldTheirItemsWithStartingStates) {
  const auto* menu = form_.findChild<QMenu*>(GetParam().objectName);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Describe(*menu), GetParam().items);
}

const MenuCase kMenuCases[] = {
    {"mnuTools",
     {QStringLiteral("mnuOpen Открыть"), QStringLiteral("mnuOpenAll Открыть все"),
      QStringLiteral("mnuSave Сохранить"), QStringLiteral("mnuSaveAll Сохранить все"),
      QStringLiteral("mnuClose Закрыть"), QStringLiteral("mnuCloseAll Закрыть все"), "-",
      QStringLiteral("mnuStartDdeExport Запустить DDE экспорт"),
      QStringLiteral("mnuStopDdeExport Остановить DDE экспорт"), "-",
      QStringLiteral("mnuExit Выход")}},
    {"mnuTrading",
     {QStringLiteral("mnuTransactions Управление транзанкциями"),
      QStringLiteral("mnuMarketMaker Маркет мейкер"),
      QStringLiteral("mnuClientPositions Позиции по клиентским счетам [hidden]"),
      QStringLiteral("mnuBuyMarket Купить по рынку [disabled]"),
      QStringLiteral("mnuSellMarket Продать по рынку [disabled]")}},
    {"mnuSimulation",
     {QStringLiteral("mnuStartSimulation Запустить"),
      QStringLiteral("mnuStopSimulation Остановить [disabled]"),
      QStringLiteral("mnuPauseSimulation Пауза [disabled]"),
      QStringLiteral("mnuTestResults Результаты тестирования"),
      QStringLiteral("mnuHistoricalVolatility Историческая волатильность [hidden]"),
      QStringLiteral("mnuStatistics Статистические расчеты [hidden]")}},
    {"mnuOptions",
     {QStringLiteral("mnuStrategies Список стратегий"),
      QStringLiteral("mnuMessageLog Журнал сообщений"),
      QStringLiteral("mnuAlertService Служба оповещений"),
      QStringLiteral("mnuSettings Настройки")}},
    {"mnuHelp", {}},
};

INSTANTIATE_TEST_SUITE_P(Menus, MainFormMenus, ::testing::ValuesIn(kMenuCases),
                         [](const auto& info) { return std::string(info.param.objectName); });

TEST_F(MainFormTest, StatusBarPanelsKeepTheirWidthsLeftToRight) {
  const int widths[] = {115, 135, 420, 60};
  int previousRight = -1;
  for (int i = 0; i < TMainForm::kStatusPanelCount; ++i) {
    const auto* panel = form_.findChild<QLabel*>(QString("StatusPanel%1").arg(i));
    ASSERT_NE(panel, nullptr) << i;
    EXPECT_EQ(panel->width(), widths[i]) << i;
    EXPECT_TRUE(panel->isVisible()) << i;
    EXPECT_GT(panel->x(), previousRight) << i;
    previousRight = panel->x() + panel->width() - 1;
  }
}

TEST_F(MainFormTest, StatusPanelShowsTheTextWrittenIntoIt) {
  form_.SetStatusPanelText(2, QStringLiteral("Связь с терминалом установлена"));
  form_.SetStatusPanelText(3, "12:00");
  EXPECT_EQ(form_.findChild<QLabel*>("StatusPanel2")->text(),
            QStringLiteral("Связь с терминалом установлена"));
  EXPECT_EQ(form_.findChild<QLabel*>("StatusPanel3")->text(), "12:00");
  EXPECT_EQ(form_.findChild<QLabel*>("StatusPanel0")->text(), "");
  EXPECT_THROW(form_.SetStatusPanelText(TMainForm::kStatusPanelCount, "x"), std::out_of_range);
}

TEST_F(MainFormTest, ExitClosesTheWindowFromTheEventLoop) {
  ASSERT_TRUE(form_.isVisible());
  Action("mnuOpen").trigger();
  EXPECT_TRUE(form_.isVisible()) << "items other than Exit do nothing yet";

  QEventLoop loop;
  QMetaObject::invokeMethod(&Action("mnuExit"), &QAction::trigger, Qt::QueuedConnection);
  QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  loop.exec();
  EXPECT_FALSE(form_.isVisible());
}

}  // namespace
}  // namespace varnelle
