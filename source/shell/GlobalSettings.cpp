#include "GlobalSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QSettings>
#include <QStringList>
#include <optional>

namespace varnelle {

namespace {

// The company part of the registry root; Linux has no version resource to take it from.
constexpr char kCompanyName[] = "Varnelle";

// Keys as the window's storage names them: the form, then the control.
constexpr char kClientName[] = "TSettings/txtClientName";
constexpr char kClientCode[] = "TSettings/txtClientCode";
constexpr char kAccountForts[] = "TSettings/txtAccountForts";
constexpr char kWorkingDay[] = "TSettings/chkWorkingDay";
constexpr char kTerminalPath[] = "TSettings/TerminalPath";
constexpr char kQuikTerminalPath[] = "TSettings/QUIKTerminalPathEdit";
constexpr char kTerminalConnect[] = "TSettings/chkTerminalConnect";
constexpr char kSendTransantion[] = "TSettings/chkSendTransantion";
constexpr char kConnectionType[] = "TSettings/cmbTerminalConnectionType";
constexpr char kStartSession[] = "TSettings/txtStartSession";
constexpr char kEndSession[] = "TSettings/txtEndSession";
constexpr char kStartDayClearing[] = "TSettings/txtStartDayClearing";
constexpr char kEndDayClearing[] = "TSettings/txtEndDayClearing";
constexpr char kStartEvnClearing[] = "TSettings/txtStartEvnClearing";
constexpr char kEndEvnClearing[] = "TSettings/txtEndEvnClearing";
constexpr char kPokeAddress[] = "TSettings/txtPokeAddress";
constexpr char kPokePort[] = "TSettings/txtPokePort";
constexpr char kPokeToken[] = "TSettings/txtPokeToken";
constexpr char kPokeMaxConnections[] = "TSettings/txtPokeMaxConnections";
constexpr char kDefaultStyle[] = "TMainForm/txtDefaultStyle";
constexpr char kTrans2QuikLibrary[] = "TSettings/txtTrans2QuikLibrary";

// Only a stored text counts: a value the file turned into a list or bytes did not parse.
// Everything is written as text too, so a value reads alike before and after a restart.
std::optional<QString> ReadText(const QSettings& registry, const char* key) {
  const QVariant value = registry.value(key);
  if (value.typeId() != QMetaType::QString) return std::nullopt;
  return value.toString();
}

std::string TextOr(const QSettings& registry, const char* key, const std::string& fallback) {
  const auto text = ReadText(registry, key);
  return text ? text->toStdString() : fallback;
}

bool FlagOr(const QSettings& registry, const char* key, bool fallback) {
  const QString text = ReadText(registry, key).value_or(QString()).toLower();
  if (text == "true") return true;
  if (text == "false") return false;
  return fallback;
}

std::optional<int> NumberIn(const QString& text, int low, int high) {
  bool ok = false;
  const int number = text.toInt(&ok);
  if (!ok || number < low || number > high) return std::nullopt;
  return number;
}

THourMinute TimeOr(const QSettings& registry, const char* key, THourMinute fallback) {
  const QStringList parts = ReadText(registry, key).value_or(QString()).split(':');
  if (parts.size() != 2) return fallback;
  const auto hour = NumberIn(parts[0], 0, 23);
  const auto minute = NumberIn(parts[1], 0, 59);
  if (!hour || !minute) return fallback;
  return {*hour, *minute};
}

QString TimeText(THourMinute time) {
  return QString("%1:%2").arg(time.Hour, 2, 10, QChar('0')).arg(time.Minute, 2, 10, QChar('0'));
}

TTerminalConnectionType ConnectionTypeOr(const QSettings& registry,
                                         TTerminalConnectionType fallback) {
  const auto index = NumberIn(ReadText(registry, kConnectionType).value_or(QString()), 0, 1);
  return index ? static_cast<TTerminalConnectionType>(*index) : fallback;
}

// The table service listens where the stored address says, so it must be one it can open.
PokeServerConfig PokeServerOr(const QSettings& registry, const PokeServerConfig& fallback) {
  PokeServerConfig config = fallback;
  const std::string address = TextOr(registry, kPokeAddress, fallback.address);
  if (QHostAddress().setAddress(QString::fromStdString(address))) config.address = address;
  const auto port = NumberIn(ReadText(registry, kPokePort).value_or(QString()), 1, 65535);
  if (port) config.port = static_cast<quint16>(*port);
  config.token = TextOr(registry, kPokeToken, fallback.token);
  const auto connections =
      NumberIn(ReadText(registry, kPokeMaxConnections).value_or(QString()), 1, kMaxPokeConnections);
  if (connections) config.maxConnections = *connections;
  return config;
}

// A folder that is gone (another machine, a removed terminal) would only fail later, at
// connection time, so the program's own "quik" folder replaces it.
std::string UsableTerminalPath(const TGlobalSettings& values, const std::string& programFolder) {
  const std::string& path =
      values.TerminalPath.empty() ? values.QuikTerminalPath : values.TerminalPath;
  if (!path.empty() && QFileInfo(QString::fromStdString(path)).isDir()) return path;
  return QDir(QString::fromStdString(programFolder)).filePath("quik").toStdString();
}

void ReadSession(const QSettings& registry, TGlobalSettings& v) {
  v.StartSession = TimeOr(registry, kStartSession, v.StartSession);
  v.EndSession = TimeOr(registry, kEndSession, v.EndSession);
  v.StartDayClearing = TimeOr(registry, kStartDayClearing, v.StartDayClearing);
  v.EndDayClearing = TimeOr(registry, kEndDayClearing, v.EndDayClearing);
  v.StartEvnClearing = TimeOr(registry, kStartEvnClearing, v.StartEvnClearing);
  v.EndEvnClearing = TimeOr(registry, kEndEvnClearing, v.EndEvnClearing);
}

TGlobalSettings Read(const QSettings& registry, const std::string& programFolder) {
  TGlobalSettings v;
  v.ClientName = TextOr(registry, kClientName, v.ClientName);
  v.ClientCode = TextOr(registry, kClientCode, v.ClientCode);
  v.AccountForts = TextOr(registry, kAccountForts, v.AccountForts);
  v.WorkingDay = FlagOr(registry, kWorkingDay, v.WorkingDay);
  v.TerminalPath = TextOr(registry, kTerminalPath, v.TerminalPath);
  v.QuikTerminalPath = TextOr(registry, kQuikTerminalPath, v.QuikTerminalPath);
  v.TerminalPath = UsableTerminalPath(v, programFolder);
  v.TerminalConnect = FlagOr(registry, kTerminalConnect, v.TerminalConnect);
  v.SendTransantion = FlagOr(registry, kSendTransantion, v.SendTransantion);
  v.TerminalConnectionType = ConnectionTypeOr(registry, v.TerminalConnectionType);
  ReadSession(registry, v);
  v.DefaultStyle = TextOr(registry, kDefaultStyle, v.DefaultStyle);
  v.Trans2QuikLibrary = TextOr(registry, kTrans2QuikLibrary, v.Trans2QuikLibrary);
  v.PokeServer = PokeServerOr(registry, v.PokeServer);
  return v;
}

void SetText(QSettings& registry, const char* key, const std::string& text) {
  registry.setValue(key, QString::fromStdString(text));
}

void SetFlag(QSettings& registry, const char* key, bool flag) {
  registry.setValue(key, QString(flag ? "true" : "false"));
}

void SetNumber(QSettings& registry, const char* key, int number) {
  registry.setValue(key, QString::number(number));
}

void WriteSession(QSettings& registry, const TGlobalSettings& v) {
  registry.setValue(kStartSession, TimeText(v.StartSession));
  registry.setValue(kEndSession, TimeText(v.EndSession));
  registry.setValue(kStartDayClearing, TimeText(v.StartDayClearing));
  registry.setValue(kEndDayClearing, TimeText(v.EndDayClearing));
  registry.setValue(kStartEvnClearing, TimeText(v.StartEvnClearing));
  registry.setValue(kEndEvnClearing, TimeText(v.EndEvnClearing));
}

void Write(QSettings& registry, const TGlobalSettings& v) {
  SetText(registry, kClientName, v.ClientName);
  SetText(registry, kClientCode, v.ClientCode);
  SetText(registry, kAccountForts, v.AccountForts);
  SetFlag(registry, kWorkingDay, v.WorkingDay);
  SetText(registry, kTerminalPath, v.TerminalPath);
  SetText(registry, kQuikTerminalPath, v.QuikTerminalPath);
  SetFlag(registry, kTerminalConnect, v.TerminalConnect);
  SetFlag(registry, kSendTransantion, v.SendTransantion);
  SetNumber(registry, kConnectionType, static_cast<int>(v.TerminalConnectionType));
  WriteSession(registry, v);
  SetText(registry, kDefaultStyle, v.DefaultStyle);
  SetText(registry, kTrans2QuikLibrary, v.Trans2QuikLibrary);
  SetText(registry, kPokeAddress, v.PokeServer.address);
  SetNumber(registry, kPokePort, v.PokeServer.port);
  SetText(registry, kPokeToken, v.PokeServer.token);
  SetNumber(registry, kPokeMaxConnections, v.PokeServer.maxConnections);
}

}  // namespace

TMarketSession MakeMarketSession(const TGlobalSettings& v) {
  TMarketSession s;
  s.StartSessionHour = v.StartSession.Hour;
  s.StartSessionMin = v.StartSession.Minute;
  s.EndSessionHour = v.EndSession.Hour;
  s.EndSessionMin = v.EndSession.Minute;
  s.StartDayClearingHour = v.StartDayClearing.Hour;
  s.StartDayClearingMin = v.StartDayClearing.Minute;
  s.EndDayClearingHour = v.EndDayClearing.Hour;
  s.EndDayClearingMin = v.EndDayClearing.Minute;
  s.StartEveningClearingHour = v.StartEvnClearing.Hour;
  s.StartEveningClearingMin = v.StartEvnClearing.Minute;
  s.EndEveningClearingHour = v.EndEvnClearing.Hour;
  s.EndEveningClearingMin = v.EndEvnClearing.Minute;
  s.EndMainSessionHour = v.StartEvnClearing.Hour;
  s.EndMainSessionMin = v.StartEvnClearing.Minute;
  s.StartEveningSessionHour = v.EndEvnClearing.Hour;
  s.StartEveningSessionMin = v.EndEvnClearing.Minute;
  return s;
}

std::string Trans2QuikLibraryPath(const TGlobalSettings& values, const std::string& programFolder) {
  if (!values.Trans2QuikLibrary.empty()) return values.Trans2QuikLibrary;
  return QDir(QString::fromStdString(programFolder)).filePath(kOwnTrans2QuikLibrary).toStdString();
}

std::unique_ptr<QSettings> OpenProgramRegistry(const std::string& programName) {
  auto registry = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                              kCompanyName, QString::fromStdString(programName));
  // A company-wide file must not lend its values to one of the program's names.
  registry->setFallbacksEnabled(false);
  return registry;
}

TGlobalSettingsStore::TGlobalSettingsStore(std::unique_ptr<QSettings> registry,
                                           const std::string& programFolder)
    : registry_(std::move(registry)),
      values_(Read(*registry_, programFolder)),
      session_(MakeMarketSession(values_)) {}

TGlobalSettingsStore::~TGlobalSettingsStore() = default;

void TGlobalSettingsStore::Store(const TGlobalSettings& values) {
  values_ = values;
  session_ = MakeMarketSession(values_);
  Write(*registry_, values_);
  Sync();
}

void TGlobalSettingsStore::StoreDefaultStyle(const std::string& style) {
  values_.DefaultStyle = style;
  SetText(*registry_, kDefaultStyle, style);
  Sync();
}

void TGlobalSettingsStore::Sync() {
  registry_->sync();
  if (registry_->status() != QSettings::NoError)
    qWarning("Настройки программы не сохранены: %s", qPrintable(registry_->fileName()));
}

}  // namespace varnelle
