#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DdeExcel.h"

namespace varnelle {

// A subscriber's handler: the decoded block and its rectangle in the terminal's table.
using TTableChangeEvent = std::function<void(const std::string& Topic,
                                             const TVariantTable& NewCells, const TRect& NewAddr)>;

// Routes the terminal's tables to their subscribers by topic: one subscriber per topic,
// names compared without regard to letter case (Cyrillic included). Owns the one table
// service of the program.
class TTableManager : public QObject {
 public:
  explicit TTableManager(PokeServerConfig config, QObject* owner = nullptr);
  ~TTableManager() override;

  // Starts the table service under the program's name; DdeError passes through.
  void SetDdeName(const std::string& name);
  TDdeExcel* Server() const { return server_.get(); }
  void SetOnLog(TDdeExcel::LogEvent handler);

  // The table's index, or -1 when the topic already has a subscriber (who keeps it). The
  // terminal sides connected are asked to send the new table whole.
  int AddTable(const std::string& name, TTableChangeEvent subscriber);
  void DelTable(const std::string& name);
  bool GetActive(const std::string& name) const;
  void SetActive(const std::string& name, bool value);

  // Unknown topics are rejected; inactive ones acknowledged and dropped.
  TPokeAction PokeDecision(const std::string& topic) const;
  void Deliver(const std::string& topic, const TRect& cells, const TVariantTable& data);

 private:
  struct TqkTable {
    std::string Name;
    QString Key;  // case-folded name
    TTableChangeEvent SubScriber;
    bool Active = true;
  };
  const TqkTable* Find(const std::string& name) const;
  TqkTable* Find(const std::string& name);

  PokeServerConfig config_;
  std::string FDdeName = "Varnelle";
  std::unique_ptr<TDdeExcel> server_;
  TDdeExcel::LogEvent log_;
  std::vector<TqkTable> FTables;
};

}  // namespace varnelle
