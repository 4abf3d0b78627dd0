/*
 * Loads the global settings from the program's QSettings file into TGlobalSettings and writes them
 * back, storing every value as text. Reading goes through SettingsReader, which gives a value its
 * default when the stored text is missing or does not parse and records that value's caption; Read
 * applies it key by key, settling the terminal folder and the table service values along the way.
 * TGlobalSettingsStore reads once when constructed and derives the market session. When the file
 * is damaged it copies the file aside and rewrites it; if the copy fails, the file is never
 * written again. Lines for the trader are queued until SetLog gives them a sink.
 */
#include "GlobalSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSettings>
#include <QStringList>
#include <optional>

#include "Errors.h"
#include "TextEncoding.h"
#include "TextFile.h"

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
// This key belongs to the main window's group, not to the settings window, but it is read and
// written with the rest.
constexpr char kDefaultStyle[] = "TMainForm/txtDefaultStyle";
constexpr char kTrans2QuikLibrary[] = "TSettings/txtTrans2QuikLibrary";

// Only a stored text counts: a value the file turned into a list or bytes did not parse.
// Everything is written as text too, so a value reads alike before and after a restart.
std::optional<QString> ReadText(const QSettings& registry, const char* key) {
  const QVariant value = registry.value(key);
  // A missing key gives an invalid variant, so it also returns nullopt here.
  if (value.typeId() != QMetaType::QString) return std::nullopt;
  return value.toString();
}

std::optional<int> NumberIn(const QString& text, int low, int high) {
  bool ok = false;
  const int number = text.toInt(&ok);
  // Both ends of the range are inclusive; text such as "12a" or "" fails toInt and counts as out
  // of range.
  if (!ok || number < low || number > high) return std::nullopt;
  return number;
}

QString TimeText(THourMinute time) {
  // Pads both parts to two digits, e.g. {9, 5} gives "09:05", which Time reads back as the same
  // value.
  return QString("%1:%2").arg(time.Hour, 2, 10, QChar('0')).arg(time.Minute, 2, 10, QChar('0'));
}

// Reads the values and notes, by the window's captions, every one that fell back to its
// default because the file lacks it or it does not read.
class SettingsReader {
 public:
  explicit SettingsReader(const QSettings& registry) : registry_(registry) {}

  std::string Text(const char* key, const char* caption, const std::string& fallback) {
    const auto text = ReadText(registry_, key);
    // An empty stored text counts as read; only a missing or non-text value falls back.
    return text ? text->toStdString() : FellBack(caption, fallback);
  }
  bool Flag(const char* key, const char* caption, bool fallback) {
    // Case is ignored, so "True" and "FALSE" are accepted; any other text, or none, gives the
    // fallback.
    const QString text = ReadText(registry_, key).value_or(QString()).toLower();
    if (text == "true") return true;
    if (text == "false") return false;
    return FellBack(caption, fallback);
  }
  THourMinute Time(const char* key, const char* caption, THourMinute fallback) {
    // Needs exactly two parts: "10:00" gives {10, 0}; "10", "10:00:00" and "24:00" all fall back.
    const QStringList parts = ReadText(registry_, key).value_or(QString()).split(':');
    const auto hour = parts.size() == 2 ? NumberIn(parts[0], 0, 23) : std::nullopt;
    const auto minute = parts.size() == 2 ? NumberIn(parts[1], 0, 59) : std::nullopt;
    if (!hour || !minute) return FellBack(caption, fallback);
    return {*hour, *minute};
  }
  // There is no fallback value here: the caller keeps its own default when nullopt comes back, and
  // the caption is still recorded.
  std::optional<int> Number(const char* key, const char* caption, int low, int high) {
    const auto number = NumberIn(ReadText(registry_, key).value_or(QString()), low, high);
    if (!number) fellBack_.push_back(caption);
    return number;
  }
  // Meant to be called once, after every value has been read.
  std::vector<std::string> TakeFellBack() { return std::move(fellBack_); }

 private:
  template <typename T>
  T FellBack(const char* caption, T fallback) {
    fellBack_.push_back(caption);
    return fallback;
  }

  const QSettings& registry_;
  std::vector<std::string> fellBack_;
};

// The table service listens where the stored address says, so it must be one it can open.
PokeServerConfig PokeServerOr(SettingsReader& reader, const PokeServerConfig& fallback) {
  PokeServerConfig config = fallback;
  const std::string address = reader.Text(kPokeAddress, "Адрес сервера таблиц", fallback.address);
  // An address that reads as text but does not parse as a host address leaves fallback.address in
  // place.
  if (QHostAddress().setAddress(QString::fromStdString(address))) config.address = address;
  // The range 1 to 65535 makes the cast to quint16 exact; port 0 is rejected.
  if (const auto port = reader.Number(kPokePort, "Порт сервера таблиц", 1, 65535))
    config.port = static_cast<quint16>(*port);
  config.token = reader.Text(kPokeToken, "Ключ доступа", fallback.token);
  // Accepted only from 1 to kMaxPokeConnections (256); anything else keeps the default.
  if (const auto connections =
          reader.Number(kPokeMaxConnections, "Предел подключений", 1, kMaxPokeConnections))
    config.maxConnections = *connections;
  return config;
}

// A folder that is gone (another machine, a removed terminal) would only fail later, at
// connection time, so the program's own "quik" folder replaces it.
std::string UsableTerminalPath(const TGlobalSettings& values, const std::string& programFolder) {
  // The newer key wins; the older one is used only when the newer one is empty.
  const std::string& path =
      values.TerminalPath.empty() ? values.QuikTerminalPath : values.TerminalPath;
  // isDir is false for a missing path as well as for a plain file.
  if (!path.empty() && QFileInfo(QString::fromStdString(path)).isDir()) return path;
  // For example, programFolder "/opt/varnelle" gives "/opt/varnelle/quik", whether or not that
  // folder exists.
  return QDir(QString::fromStdString(programFolder)).filePath("quik").toStdString();
}

void ReadSession(SettingsReader& r, TGlobalSettings& v) {
  v.StartSession = r.Time(kStartSession, "Начало торгов", v.StartSession);
  v.EndSession = r.Time(kEndSession, "Окончание торгов", v.EndSession);
  v.StartDayClearing = r.Time(kStartDayClearing, "Дневной перерыв, начало", v.StartDayClearing);
  v.EndDayClearing = r.Time(kEndDayClearing, "Дневной перерыв, конец", v.EndDayClearing);
  v.StartEvnClearing = r.Time(kStartEvnClearing, "Вечерний перерыв, начало", v.StartEvnClearing);
  v.EndEvnClearing = r.Time(kEndEvnClearing, "Вечерний перерыв, конец", v.EndEvnClearing);
}

// Each value starts from the default in TGlobalSettings and is replaced only by a stored value
// that reads.
TGlobalSettings Read(SettingsReader& r, const std::string& programFolder) {
  TGlobalSettings v;
  v.ClientName = r.Text(kClientName, "Клиент", v.ClientName);
  v.ClientCode = r.Text(kClientCode, "Код клиента", v.ClientCode);
  v.AccountForts = r.Text(kAccountForts, "Счет FORTS", v.AccountForts);
  v.WorkingDay = r.Flag(kWorkingDay, "Рабочий выходной", v.WorkingDay);
  v.TerminalPath = r.Text(kTerminalPath, "Рабочая директория", v.TerminalPath);
  // An empty fallback: the older key has no default of its own.
  v.QuikTerminalPath = r.Text(kQuikTerminalPath, "Рабочая директория (прежняя)", {});
  // Must follow the two reads above, because it chooses between them; afterwards TerminalPath is
  // never empty.
  v.TerminalPath = UsableTerminalPath(v, programFolder);
  v.TerminalConnect = r.Flag(kTerminalConnect, "Авто-подключение", v.TerminalConnect);
  v.SendTransantion = r.Flag(kSendTransantion, "Отправка транзанкций", v.SendTransantion);
  // The range 0 to 1 matches the two enum values, so the cast always names an item.
  if (const auto type = r.Number(kConnectionType, "Способ подключения", 0, 1))
    v.TerminalConnectionType = static_cast<TTerminalConnectionType>(*type);
  ReadSession(r, v);
  v.DefaultStyle = r.Text(kDefaultStyle, "Стиль", v.DefaultStyle);
  v.Trans2QuikLibrary =
      r.Text(kTrans2QuikLibrary, "Библиотека транзакций", v.Trans2QuikLibrary);
  v.PokeServer = PokeServerOr(r, v.PokeServer);
  return v;
}

// Damage Qt's reader reports, or bytes it would have replaced without a word.
bool IsDamaged(const QSettings& registry) {
  // Qt reports FormatError only for damage it detected itself.
  if (registry.status() == QSettings::FormatError) return true;
  QFile file(registry.fileName());
  // A file that cannot be opened, for example one not yet created, is not called damaged.
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  // Bytes that are not UTF-8 would be replaced silently when Qt rewrites the file, so they count
  // as damage.
  return !IsValidUtf8(std::string_view(bytes.constData(), bytes.size()));
}

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  // For example, {"Клиент", "Стиль"} gives "Клиент, Стиль"; an empty list gives "".
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

void SetText(QSettings& registry, const char* key, const std::string& text) {
  registry.setValue(key, QString::fromStdString(text));
}

void SetFlag(QSettings& registry, const char* key, bool flag) {
  // Written in the same lower-case words that Flag accepts.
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
  // Stored as the item's index, which Read accepts only within 0 to 1.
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

// Copies each hour and minute, then derives two more pairs: the main session ends when the evening
// clearing starts, and the evening session starts when it ends. With the defaults that gives 18:45
// and 19:00.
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
  // Taken from the evening clearing's start.
  s.EndMainSessionHour = v.StartEvnClearing.Hour;
  s.EndMainSessionMin = v.StartEvnClearing.Minute;
  // Taken from the evening clearing's end.
  s.StartEveningSessionHour = v.EndEvnClearing.Hour;
  s.StartEveningSessionMin = v.EndEvnClearing.Minute;
  return s;
}

std::string Trans2QuikLibraryPath(const TGlobalSettings& values, const std::string& programFolder) {
  // A set path is used as it stands, without a check that the file exists.
  if (!values.Trans2QuikLibrary.empty()) return values.Trans2QuikLibrary;
  // For example, programFolder "/opt/varnelle" gives "/opt/varnelle/libvarnelle_trans2quik.so".
  return QDir(QString::fromStdString(programFolder)).filePath(kOwnTrans2QuikLibrary).toStdString();
}

std::unique_ptr<QSettings> OpenProgramRegistry(const std::string& programName) {
  // In the user scope, under the company name and the program's name, so each program name gets
  // its own file.
  auto registry = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                              kCompanyName, QString::fromStdString(programName));
  // A company-wide file must not lend its values to one of the program's names.
  registry->setFallbacksEnabled(false);
  return registry;
}

TGlobalSettingsStore::TGlobalSettingsStore(std::unique_ptr<QSettings> registry,
                                           const std::string& programFolder, DateTime now)
    : registry_(std::move(registry)) {
  // The reader is kept until the damage check, so the fell-back captions are still available if
  // the file turns out to be damaged.
  SettingsReader reader(*registry_);
  values_ = Read(reader, programFolder);
  // Built from the values just read, before any later Store changes them.
  session_ = MakeMarketSession(values_);
  if (IsDamaged(*registry_)) KeepDamagedFile(reader.TakeFellBack(), now);
}

TGlobalSettingsStore::~TGlobalSettingsStore() = default;

// Qt rewrites a damaged file with what it could read and keeps reporting the damage after
// every write. The damaged file is copied aside first; the values read are then written to
// a sound file that is opened afresh, so a later failed write is told as what it is.
void TGlobalSettingsStore::KeepDamagedFile(const std::vector<std::string>& fellBack, DateTime now) {
  const std::string file = registry_->fileName().toStdString();
  // Names every value that took its default, or says that all of them were read.
  const std::string fell = fellBack.empty() ? "все значения прочитаны"
                                            : "взяты значения по умолчанию: " + Joined(fellBack);
  try {
    // KeepDamagedCopy reports a failed copy by throwing FileError.
    const std::string copy = KeepDamagedCopy(file, now);
    Report("Файл настроек программы \"" + file + "\" повреждён, его копия: \"" + copy + "\"; " +
           fell);
  } catch (const FileError& e) {
    // From now on MayWrite refuses every write, so the only record of the damaged content is left
    // as it is.
    keepFile_ = true;
    Report("Файл настроек программы \"" + file + "\" повреждён, копия не сделана (" + e.what() +
           "), файл не будет перезаписан; " + fell);
    return;
  }
  // The format is kept so that the reopened object uses the same one.
  const QSettings::Format format = registry_->format();
  Write(*registry_, values_);
  registry_->sync();
  // A fresh QSettings on the same file has no damage status left over, so a later non-OK status
  // from Sync reports a real write failure.
  registry_ = std::make_unique<QSettings>(QString::fromStdString(file), format);
}

void TGlobalSettingsStore::SetLog(std::function<void(const std::string&)> log) {
  log_ = std::move(log);
  // A null log keeps buffering lines; a real one receives the queued lines in their order and the
  // queue is emptied.
  if (!log_) return;
  for (const std::string& line : pending_) log_(line);
  pending_.clear();
}

void TGlobalSettingsStore::Report(const std::string& line) {
  // Lines reported before SetLog, such as those of the constructor, wait in pending_.
  if (log_)
    log_(line);
  else
    pending_.push_back(line);
}

void TGlobalSettingsStore::Store(const TGlobalSettings& values) {
  // The values and the session change even when the write is refused, so they hold for the rest of
  // this run.
  values_ = values;
  session_ = MakeMarketSession(values_);
  if (!MayWrite()) return;
  Write(*registry_, values_);
  Sync();
}

void TGlobalSettingsStore::StoreDefaultStyle(const std::string& style) {
  // The style plays no part in the session, so no rebuild is needed here.
  values_.DefaultStyle = style;
  if (!MayWrite()) return;
  SetText(*registry_, kDefaultStyle, style);
  Sync();
}

// Qt would rename its new file over a read-only one; the values stay in force for this run.
bool TGlobalSettingsStore::MayWrite() {
  // Each refused write reports again, once per call.
  if (keepFile_) {
    Report(std::string(kNotSaved) + ": файл повреждён и не скопирован");
    return false;
  }
  try {
    // CheckFileWritable reports a file that cannot be written by throwing FileError.
    CheckFileWritable(registry_->fileName().toStdString());
  } catch (const FileError& e) {
    Report(std::string(kNotSaved) + ": " + e.what());
    return false;
  }
  return true;
}

void TGlobalSettingsStore::Sync() {
  // The status is read after sync, so it reflects the write that was just made.
  registry_->sync();
  if (registry_->status() != QSettings::NoError)
    Report(std::string(kNotSaved) + ": " + registry_->fileName().toStdString());
}

}  // namespace varnelle
