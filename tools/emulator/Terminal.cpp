/*
 * Runs the emulated terminal: one market model and its tables per instrument, all fed to the
 * workstation over one client link. Start must come before Step, since Step reads the tables Start
 * builds. After each accepted HELLO the full tables go out, a requested topic is sent whole, and
 * each Step sends each market's changes. StartTrading adds an exchange quoting from the models, a
 * library link for transactions and a timer reading the transaction file; transactions and
 * matching passes poke the order and trade rows they changed.
 */
#include "Terminal.h"

#include <QFile>
#include <chrono>
#include <stdexcept>

#include "DemoFiles.h"
#include "TerminalFolder.h"
#include "TextEncoding.h"

namespace varnelle::emulator {
namespace {

// The history behind the current candle: 121 candles in all.
constexpr int kHistoryMinutes = 120;
// Beyond this many unanswered pokes a step sends nothing; the lines stay marked changed.
constexpr std::size_t kMaxOutstanding = 4000;
constexpr int kTransWatchMs = 100;
// Library results (the transaction library's values).
constexpr std::int32_t kResultFailed = 1;
constexpr std::int32_t kResultWrongSyntax = 4;

std::string UpperAscii(std::string text) {
  // The cast keeps bytes above 127, as in UTF-8 codes, from reaching toupper as negative values.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Order and trade numbers of a terminal started later never meet those of an earlier run.
std::int64_t FirstNumber() {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::system_clock::now().time_since_epoch());
  // A run started s seconds later begins 100 times s higher, so it stays clear of an earlier run
  // that used fewer than 100 numbers per second since its start.
  return static_cast<std::int64_t>(seconds.count()) * 100;
}

}  // namespace

Terminal::Terminal(const std::vector<InstrumentConfig>& instruments, std::uint64_t seed,
                   double speed, ClientOptions options, TerminalClient::LogEvent log)
    : client_(std::move(options), log), log_(std::move(log)) {
  for (std::size_t i = 0; i < instruments.size(); ++i) {
    Market m;
    m.model = std::make_unique<MarketModel>(instruments[i], seed + i, speed);
    markets_.push_back(std::move(m));
  }
  client_.SetOnReady([this] { SendAll(); });
  client_.SetOnWanted([this](const std::string& topic) { SendWhole(topic); });
}

void Terminal::Start(DateTime now) {
  now_ = now;
  for (Market& m : markets_) {
    m.model->Start(now, kHistoryMinutes);
    // Tables are built from the model after its Start; exchange_ is null until StartTrading, which
    // then hands the exchange to the existing tables.
    m.tables = std::make_unique<TerminalTables>(*m.model, DemoClientPositions(*m.model));
    m.tables->SetExchange(exchange_.get());
  }
  client_.Start();
}

void Terminal::Step(DateTime now, double seconds) {
  now_ = now;
  for (Market& m : markets_) {
    const bool newCandle = m.model->Step(now, seconds);
    if (client_.Ready() && client_.Outstanding() < kMaxOutstanding)
      client_.Send(m.tables->Changes(newCandle));
  }
  // Orders are matched only with trading started and the exchange link up; the fills then go out
  // as order and trade row changes.
  if (exchange_ && link_->ExchangeUp()) {
    exchange_->Match(now);
    PokeTrading();
  }
}

void Terminal::SendAll() {
  for (Market& m : markets_) client_.Send(m.tables->Full());
  // Resumes a flood stopped while the link was down; FloodMore does nothing unless Flood was
  // called.
  FloodMore();
}

// As the terminal does when its export of a table starts.
void Terminal::SendWhole(const std::string& topic) {
  for (Market& m : markets_)
    if (const auto block = m.tables->Whole(topic)) client_.Send({*block});
}

void Terminal::Flood(std::size_t window) {
  floodWindow_ = window;
  // Each reply tops the window up again, so window pokes stay in flight.
  client_.SetOnReply([this] { FloodMore(); });
  FloodMore();
}

void Terminal::FloodMore() {
  if (floodWindow_ == 0 || markets_.empty()) return;
  while (client_.Ready() && client_.Outstanding() < floodWindow_) {
    Market& m = markets_[floodNext_ % markets_.size()];
    const std::size_t lines = m.model->Board().size();
    const std::size_t line = (floodNext_ / markets_.size()) % lines;
    // A fresh price once per round of the board, so the lines carry changing numbers.
    if (line == 0) m.model->Step(now_, 1);
    client_.Send({m.tables->BoardLineBlock(line)});
    ++floodNext_;
  }
}

}  // namespace varnelle::emulator

namespace varnelle::emulator {

void Terminal::StartTrading(const TradingOptions& options) {
  trading_ = options;
  PrepareTerminalFolder(options.folder);
  exchange_ = std::make_unique<Exchange>(
      options.accounts, [this](const std::string& code) { return QuoteOf(code); }, FirstNumber());
  for (Market& m : markets_)
    if (m.tables) m.tables->SetExchange(exchange_.get());
  link_ = std::make_unique<TransactionLink>(
      [this](const std::string& text) { return LibraryTransaction(text); }, log_);
  if (!link_->Listen(options.port))
    throw std::runtime_error("порт библиотеки транзакций " + std::to_string(options.port) +
                             " занят");
  // The port actually bound, a free one when options.port is 0, is written into the folder.
  WritePortFile(options.folder, link_->Port());
  transFile_ = TransFilePath(options.folder);
  transOffset_ = QFile(QString::fromStdString(transFile_)).size();  // old lines were handled
  QObject::connect(&transWatch_, &QTimer::timeout, [this] { ReadTransFile(); });
  transWatch_.start(kTransWatchMs);
  log_("Папка терминала " + options.folder + ", порт библиотеки транзакций " +
       std::to_string(link_->Port()));
}

// The futures shows one tick either side of its price; an option its board quotes.
std::optional<Quote> Terminal::QuoteOf(const std::string& secCode) const {
  const std::string code = UpperAscii(secCode);
  for (const Market& m : markets_) {
    const MarketModel& model = *m.model;
    const double tick = model.Config().tick;
    const int size = trading_.quoteSize;
    if (code == UpperAscii(model.Futures())) {
      // Price 100004 with tick 10 rounds to 100000, so the bid is 99990 and the ask 100010.
      const double price = RoundToTick(model.Price(), tick);
      return Quote{price - tick, price + tick, size, size, tick};
    }
    for (const BoardLine& line : model.Board()) {
      for (const bool call : {true, false}) {
        const std::string exchangeCode =
            ExchangeOptionCode(model.Config().baseCode, line.strike, line.expDate, call);
        // An option matches by its exchange code or by the code the board writes, ASCII case
        // ignored; the call is tried before the put.
        if (code != UpperAscii(exchangeCode) &&
            code != UpperAscii(call ? line.callCode : line.putCode))
          continue;
        return call ? Quote{line.callBid, line.callAsk, size, size, tick}
                    : Quote{line.putBid, line.putAsk, size, size, tick};
      }
    }
  }
  return std::nullopt;
}

TransactionAnswer Terminal::Transaction(const std::string& text) {
  // Applied at the time of the last Step, not the wall clock.
  const TransactionAnswer answer = exchange_->Apply(text, now_);
  log_((answer.refused ? "Транзакция отвергнута: " : "Транзакция: ") + text +
       (answer.refused ? " - " + answer.message : ""));
  PokeTrading();
  return answer;
}

// Without the exchange the terminal takes no transaction: the library is told so and the
// workstation sends again later.
quiklink::Reply Terminal::LibraryTransaction(const std::string& text) {
  quiklink::Reply reply;
  if (!link_->ExchangeUp()) {
    reply.result = kResultFailed;
    reply.text = Utf8ToCp1251("Нет связи с биржей");
    return reply;
  }
  const TransactionAnswer answer = Transaction(Cp1251ToUtf8(text));
  // Result 0 means the text was understood as a transaction; a refused order is still handled, so
  // it gets 0 with the refused reply code.
  reply.result = answer.handled ? 0 : kResultWrongSyntax;
  reply.replyCode = answer.refused ? quiklink::kReplyRefused : quiklink::kReplyDone;
  reply.transId = static_cast<std::uint32_t>(answer.transId);
  reply.orderNum = static_cast<std::uint64_t>(answer.order);
  reply.text = Utf8ToCp1251(answer.message);
  return reply;
}

// Whole lines only (the workstation may be writing the next one); a file cut shorter was
// cleared and is read again from its start. With the exchange down the lines wait.
void Terminal::ReadTransFile() {
  if (!exchange_ || !link_->ExchangeUp()) return;
  QFile file(QString::fromStdString(transFile_));
  if (!file.open(QIODevice::ReadOnly)) return;
  if (file.size() < transOffset_) transOffset_ = 0;
  file.seek(transOffset_);
  const QByteArray bytes = file.readAll();
  const qsizetype end = bytes.lastIndexOf('\n');
  if (end < 0) return;
  // With offset 100 and bytes "A\nB\nC", the last newline is at 3, the offset moves to 104, A and
  // B are applied, and C waits for its newline.
  transOffset_ += end + 1;
  for (const QByteArray& line : bytes.left(end).split('\n')) {
    // Trimming drops a CR before the newline, and blank lines are skipped.
    const std::string text = Cp1251ToUtf8(line.trimmed().toStdString());
    if (!text.empty()) Transaction(text);
  }
}

void Terminal::PokeTrading() {
  const auto orders = exchange_->TakeChangedOrders();
  const auto trades = exchange_->TakeChangedTrades();
  if (!client_.Ready() || (orders.empty() && trades.empty())) return;
  // Every market's tables get the same changed row indexes.
  for (Market& m : markets_) client_.Send(m.tables->TradingChanges(orders, trades));
}

void Terminal::SetExchangeLink(bool up) {
  // Before StartTrading there is no link, so these do nothing.
  if (link_) link_->SetExchangeLink(up);
}

void Terminal::SetTerminalLink(bool up) {
  if (link_) link_->SetTerminalLink(up);
}

std::string Terminal::Command(const std::string& line) {
  // Blanks are collapsed and case dropped, so "Exchange  ON" works like "exchange on".
  const QStringList words = QString::fromStdString(line).simplified().toLower().split(' ');
  if (!link_) return "Торговля не запущена: нужен --terminal-folder";
  if (words.size() == 2 && (words[1] == "on" || words[1] == "off")) {
    const bool up = words[1] == "on";
    if (words[0] == "exchange") {
      SetExchangeLink(up);
      return up ? "биржа: связь есть" : "биржа: связи нет";
    }
    if (words[0] == "terminal") {
      SetTerminalLink(up);
      return up ? "библиотека: связь есть" : "библиотека: связи нет";
    }
  }
  return "Команды: exchange on|off, terminal on|off";
}

}  // namespace varnelle::emulator
