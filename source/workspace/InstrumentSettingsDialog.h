#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "InstrumentSettings.h"
#include "Prompt.h"

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace varnelle {

// "Параметры инструмента": the card's settings on five pages. Showing it fills the controls
// from the settings; closing it, however it is closed, takes back the controls the trader
// changed and saves the file. Controls carry the system's names as object names.
class TStrategySettingDialog : public QDialog {
  Q_OBJECT

 public:
  TStrategySettingDialog(TStrategySetting& settings, Prompt& prompt, QWidget* parent = nullptr);

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct Binding {
    std::function<void()> show;
    std::function<void()> take;
  };

  QWidget* GeneralPage();
  QWidget* StrikesPage();
  QWidget* FilesPage();
  QWidget* ExchangePage();
  QWidget* RiskPage();

  template <typename Value, typename Get, typename Set>
  void Bind(Value& field, Get get, Set set);
  QCheckBox* Check(const char* name, const char* caption, bool& field);
  QDoubleSpinBox* Number(const char* name, double& field, double low, double high, double step,
                         int decimals);
  QSpinBox* Whole(const char* name, double& field, int low, int high);
  // A risk limit's field with its default beside it; 0 switches the limit off.
  QWidget* Limit(const char* name, int& field, int fallback, int high);
  QWidget* Limit(const char* name, double& field, double fallback, double high, int decimals);
  QLineEdit* Edit(const char* name, std::string& field);
  QWidget* PathEdit(const char* name, std::string& field,
                    std::function<std::optional<std::string>(const std::string&)> pick);

  TStrategySetting& settings_;
  Prompt& prompt_;
  std::vector<Binding> bindings_;
  QTabWidget* pages_ = nullptr;
  QLineEdit* txtBaseValue_ = nullptr;
};

}  // namespace varnelle
