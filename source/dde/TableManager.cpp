/*
 * Keeps the named tables, matched without regard to case, and owns the data server created by
 * SetDdeName. The server's callbacks come back here: a poke is accepted, passed or rejected by the
 * table's activity, and decoded data goes to the table's subscriber. Adding a table asks a running
 * server for the whole table.
 */
#include "TableManager.h"

#include <algorithm>

namespace varnelle {

namespace {
// Unicode case folding, so names differing only in case give the same key.
QString KeyOf(const std::string& name) {
  return QString::fromStdString(name).toCaseFolded();
}
}  // namespace

TTableManager::TTableManager(PokeServerConfig config, QObject* owner)
    : QObject(owner), config_(std::move(config)) {}

TTableManager::~TTableManager() = default;

// Each call replaces the server with a new one on the stored config. The log handler is attached
// before InitDdeService, and the poke and data handlers after it.
void TTableManager::SetDdeName(const std::string& name) {
  FDdeName = name;
  auto server = std::make_unique<TDdeExcel>(config_);
  server->SetOnLog(log_);
  server->InitDdeService(FDdeName);
  server->SetOnPoke(
      [this](const std::string& topic, TPokeAction& action) { action = PokeDecision(topic); });
  server->SetOnData([this](const std::string& topic, const TRect& cells,
                           const TVariantTable& data) { Deliver(topic, cells, data); });
  server_ = std::move(server);
}

// Kept so that a server created by a later SetDdeName gets the handler too.
void TTableManager::SetOnLog(TDdeExcel::LogEvent handler) {
  log_ = std::move(handler);
  if (server_) server_->SetOnLog(log_);
}

// A terminal already exporting sends only what changes from now on, which a table starting
// empty cannot use: it is asked for the whole table.
int TTableManager::AddTable(const std::string& name, TTableChangeEvent subscriber) {
  // A name already present in any case returns -1. New tables start active. The returned index
  // shifts when an earlier table is deleted.
  if (Find(name) != nullptr) return -1;
  FTables.push_back({name, KeyOf(name), std::move(subscriber), true});
  if (server_) server_->RequestWholeTable(name);
  return static_cast<int>(FTables.size()) - 1;
}

void TTableManager::DelTable(const std::string& name) {
  const QString key = KeyOf(name);
  std::erase_if(FTables, [&](const TqkTable& t) { return t.Key == key; });
}

bool TTableManager::GetActive(const std::string& name) const {
  const TqkTable* table = Find(name);
  return table != nullptr && table->Active;
}

void TTableManager::SetActive(const std::string& name, bool value) {
  if (TqkTable* table = Find(name)) table->Active = value;
}

// Unknown topics are rejected, inactive tables passed, active ones accepted.
TPokeAction TTableManager::PokeDecision(const std::string& topic) const {
  const TqkTable* table = Find(topic);
  if (table == nullptr) return paReject;
  return table->Active ? paAccept : paPass;
}

void TTableManager::Deliver(const std::string& topic, const TRect& cells,
                            const TVariantTable& data) {
  const TqkTable* table = Find(topic);
  // Data for unknown topics or tables without a subscriber is dropped.
  if (table == nullptr || !table->SubScriber) return;
  // A copy: the subscriber may remove its own table while it runs.
  const TTableChangeEvent subscriber = table->SubScriber;
  subscriber(topic, data, cells);
}

const TTableManager::TqkTable* TTableManager::Find(const std::string& name) const {
  const QString key = KeyOf(name);
  const auto it =
      std::find_if(FTables.begin(), FTables.end(), [&](const TqkTable& t) { return t.Key == key; });
  return it == FTables.end() ? nullptr : &*it;
}

TTableManager::TqkTable* TTableManager::Find(const std::string& name) {
  // Shares the lookup with the const version; casting back is allowed because this object is not
  // const here.
  return const_cast<TqkTable*>(std::as_const(*this).Find(name));
}

}  // namespace varnelle
