/*
 * Tests how contract codes are decoded into contract info, with and without a loaded option board
 * on a TestCard. DecodeContractCode works from the code alone and marks the result virtual;
 * GetContractInfo looks codes of five or more characters up on a loaded board and fills prices
 * from the matching row, while shorter futures codes stay decoded. Other cases build board codes
 * with a padded strike, find exchange codes back from board fields, build suffixes from a position
 * text, give ticks and price digits by prefix, and turn card values into fixed-point prices.
 */
#include "ContractCodes.h"

#include <gtest/gtest.h>

#include <limits>

#include "ContractCardFixture.h"

namespace varnelle::contract_card_test {
namespace {

// Each futures code is checked on a bare card and on one holding the Brent board; both give the
// same virtual result, so the board plays no part for these codes.
TEST(ContractCodes, FuturesAreDecodedWithOrWithoutABoard) {
  struct Case {
    std::string code, suffix, exp, month;
    double tick;
    int digits;
    double last;
  } cases[] = {
      {"RIZ4", "Z4", "15.12.2034", "12", 10, 0, 98650},
      {"RMH5", "H5", "15.03.2035", "03", 0.5, 1, 9865.5},  // the mini underlying
      {"SiM4", "M4", "15.06.2034", "06", 1, 0, 98650},
      {"GDU4", "U4", "15.09.2034", "09", 0.1, 1, 98650},
      {"BRF5", "F5", "", "", 0.01, 2, 98650},  // monthly letters carry no expiration
  };
  TestCard bare, loaded;
  FillBoard(loaded, kBrentBoard);
  for (const Case& c : cases) {
    for (const TestCard* card : {&bare, &loaded}) {
      SCOPED_TRACE(c.code + (card == &loaded ? " on a loaded board" : " without a board"));
      TContractInfo info;
      GetContractInfo(info, *card, c.code);
      EXPECT_EQ(info.SecurityCode, c.code);
      EXPECT_EQ(info.OptionBoardCode, c.code);
      EXPECT_EQ(info.ContractType, "Fut");
      EXPECT_EQ(info.ClassCode, "SPBFUT");
      EXPECT_EQ(info.ContractPrefix, c.code.substr(0, 2));
      EXPECT_EQ(info.ContractSuffix, c.suffix);
      EXPECT_EQ(info.OptStrike, "-");
      EXPECT_EQ(info.OptType, "-");
      EXPECT_EQ(info.ExpDate, c.exp);
      EXPECT_EQ(info.ExpMonth, c.month);
      EXPECT_DOUBLE_EQ(info.Tick, c.tick);
      EXPECT_EQ(info.PriceDigits, c.digits);
      EXPECT_DOUBLE_EQ(info.LastPrice, c.last);
      EXPECT_DOUBLE_EQ(info.TeorPrice, c.last);
      // Bid and ask sit four ticks either side of the last price: for RIZ4, 98650 minus and plus
      // 40.
      EXPECT_DOUBLE_EQ(info.Bid, c.last - 4 * c.tick);
      EXPECT_DOUBLE_EQ(info.Ask, c.last + 4 * c.tick);
      EXPECT_EQ(info.TeorPriceString, "0");
      EXPECT_TRUE(info.IsVirtual);
    }
  }
}

// FillBoard puts call prices in columns 0-3 and put prices in 7-10 of each row, so firstCol 0 or 7
// says which side was read.
TEST(ContractCodes, OptionsAreDecodedWithPricesOfTheirStrikeAndMonth) {
  TestCard card;
  FillBoard(card, {{"120000", "15.06.2034", "RI120000BF4", "RI120000BR4"},
                   {"125000", "19.12.2034", "RI125000BL4", "RI125000BX4"},
                   {"120000", "19.12.2034", "RI120000BL4", "RI120000BX4"}});
  struct Case {
    std::string code, type, strike, suffix, exp;
    int row, firstCol;  // row 0: no prices
  } cases[] = {
      // The board's day (19th) differs from the decoded 15th: the month decides.
      {"RI120000BX4", "Put", "120000", "BX4", "15.12.2034", 3, 7},
      {"RI125000BL4", "Call", "125000", "BL4", "15.12.2034", 2, 0},
      {"RI120000BF4", "Call", "120000", "BF4", "15.06.2034", 1, 0},
      {"BR65BA5", "Call", "65", "BA5", "15.01.2035", 0, 0},
      {"RI120000BZ4", "", "120000", "BZ4", "", 0, 0},  // Z names no option month
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    TContractInfo info;
    info.OptionTypeWeek = true;  // the caller's flag survives decoding
    info.ClassCode = "stale";
    DecodeContractCode(info, card, c.code);
    EXPECT_TRUE(info.OptionTypeWeek);
    EXPECT_EQ(info.OptionBoardCode, c.code);
    EXPECT_EQ(info.ContractType, "Opt");
    EXPECT_EQ(info.ClassCode, "SPBOPT");
    EXPECT_EQ(info.OptType, c.type);
    EXPECT_EQ(info.OptStrike, c.strike);
    EXPECT_EQ(info.ContractSuffix, c.suffix);
    EXPECT_EQ(info.ExpDate, c.exp);
    EXPECT_EQ(info.ExpMonth, c.exp.empty() ? "" : c.exp.substr(3, 2));
    EXPECT_TRUE(info.IsVirtual);
    // RI120000BX4 matches row 3 by month though the days differ, so the put prices come from row
    // 3, columns 7-10; BR65BA5 has no line on this board and the BZ4 code names no month, so
    // neither gets prices.
    c.row != 0 ? ExpectSidePrices(info, c.row, c.firstCol) : ExpectNoPrices(info);
  }
}

// Board codes pad the strike to five digits, BR65 becoming BR00065; the code with a trailing
// series letter finds the row with the later day, and only that one comes back with OptionTypeWeek
// false.
TEST(ContractCodes, ContractInfoFindsTheBoardLine) {
  struct Case {
    std::string code, type, boardCode, exp;
    bool week;
    int row, firstCol;
  } cases[] = {
      {"BR65BL4", "Call", "BR00065BL4", "15.12.2034", true, 2, 0},
      {"BR65BX4", "Put", "BR00065BX4", "15.12.2034", true, 2, 7},
      {"BR65BX4A", "Put", "BR00065BX4A", "19.12.2034", false, 3, 7},
      {"BR60BK4", "Call", "BR00060BK4", "15.11.2034", true, 1, 0},
  };
  TestCard card;
  FillBoard(card, kBrentBoard);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    TContractInfo info;
    GetContractInfo(info, card, c.code);
    EXPECT_EQ(info.SecurityCode, c.code);
    EXPECT_EQ(info.OptionBoardCode, c.boardCode);
    EXPECT_EQ(info.ContractType, "Opt");
    EXPECT_EQ(info.ClassCode, "SPBOPT");
    EXPECT_EQ(info.OptType, c.type);
    EXPECT_EQ(info.OptionTypeWeek, c.week);
    EXPECT_EQ(info.ContractPrefix, "BR");
    EXPECT_EQ(info.ContractSuffix, c.code.substr(c.code.size() - 3));
    // The strike is read from the matching board row, not taken from the code.
    EXPECT_EQ(info.OptStrike, card.board.Cell(StrikeCol, c.row));
    EXPECT_EQ(info.ExpDate, c.exp);
    EXPECT_EQ(info.ExpMonth, c.exp.substr(3, 2));
    EXPECT_DOUBLE_EQ(info.Tick, 0.01);
    EXPECT_EQ(info.PriceDigits, 2);
    EXPECT_FALSE(info.IsVirtual);
    ExpectSidePrices(info, c.row, c.firstCol);
  }
}

// A wrong strike, lower-case letters or an over-long board code miss the board; every decoded
// field is then cleared, even the caller's week flag and stale prices, and the tick falls back to
// 1.
TEST(ContractCodes, ACodeMissingFromALoadedBoardStaysUnresolved) {
  TestCard card;
  FillBoard(card, kBrentBoard);
  for (const std::string code : {"BR70BL4", "br65bl4", "BR00065BL4X"}) {
    SCOPED_TRACE(code);
    TContractInfo info;
    info.OptionTypeWeek = true;
    info.ClassCode = "stale";
    info.Bid = 5;
    GetContractInfo(info, card, code);
    EXPECT_EQ(info.SecurityCode, code);
    EXPECT_EQ(info.OptionBoardCode, "");
    EXPECT_EQ(info.ClassCode, "");
    EXPECT_EQ(info.ContractType, "");
    EXPECT_EQ(info.OptType, "");
    EXPECT_FALSE(info.OptionTypeWeek);
    EXPECT_FALSE(info.IsVirtual);
    EXPECT_DOUBLE_EQ(info.Tick, 1);
    ExpectNoPrices(info);
  }
}

// FillBoard writes the code columns 16 and 17 only for more than 17 columns; without them the
// board counts as not loaded, codes are decoded as virtual and the board search finds nothing.
TEST(ContractCodes, ABoardOfSixteenColumnsIsNotLoaded) {
  TestCard card;
  FillBoard(card, kBrentBoard, 16);
  for (const std::string code : {"BR65BL4", "BR70BL4", "RIZ4"}) {
    SCOPED_TRACE(code);
    TContractInfo info;
    GetContractInfo(info, card, code);
    EXPECT_TRUE(info.IsVirtual);
    EXPECT_EQ(info.OptionBoardCode, code);
    EXPECT_NE(info.ClassCode, "");
  }
  EXPECT_EQ(FindBoardOptionCode(card, "BR", "Call", "65", "15.12.2034"), "");
}

// Empty and non-numeric cells read as 0 while the theoretical price string keeps the raw text; "1
// 234,5" reads as 1234.5, with the space grouping digits and the comma marking decimals.
TEST(ContractCodes, BoardCellsThatAreNotNumbersGiveZero) {
  TestCard card;
  FillBoard(card, kBrentBoard);
  card.board.SetCell(0, 2, "");
  card.board.SetCell(2, 2, "n/a");
  card.board.SetCell(3, 2, "1 234,5");
  TContractInfo info;
  GetContractInfo(info, card, "BR65BL4");
  EXPECT_EQ(info.Bid, 0);
  EXPECT_EQ(info.TeorPrice, 0);
  EXPECT_EQ(info.TeorPriceString, "n/a");
  EXPECT_DOUBLE_EQ(info.LastPrice, 1234.5);
}

// The strike and expiration are moved to columns 5 and 12, away from the price columns, so the
// lookup must follow the card's columns rather than the defaults.
TEST(ContractCodes, TheCardsBoardColumnsAreRead) {
  TestCard card;
  card.strikeCol = 5;
  card.expCol = 12;
  FillBoard(card, kBrentBoard);
  TContractInfo info;
  GetContractInfo(info, card, "BR65BX4");
  EXPECT_EQ(info.OptStrike, "65");
  EXPECT_EQ(info.ExpDate, "15.12.2034");
  ExpectSidePrices(info, 2, 7);
  EXPECT_EQ(FindBoardOptionCode(card, "BR", "Put", "65", "15.12.2034"), "BR65BX4");
}

// The futures text gives a month letter and the year's last digit, the option text gives B, a call
// or put letter and the year digit, and other texts give nothing. For RI and Si the futures month
// moves on to the next quarter month, so January gives H and November Z; a put in June gives B, R
// and 4.
TEST(ContractCodes, SuffixFromPositionTypeAndExpiration) {
  struct Case {
    std::string position, prefix, type, exp, suffix;
  } cases[] = {
      {"Фьючерс", "BR", "", "20.01.2025", "F5"},
      {"Фьючерс", "NG", "", "20.08.2025", "Q5"},
      {"Фьючерс", "RI", "", "20.01.2025", "H5"},
      {"Фьючерс", "Si", "", "15.11.2024", "Z4"},
      {"Фьючерс", "RI", "", "15.07.2024", "U4"},
      {"Опцион", "RI", "Put", "15.06.2024", "BR4"},
      {"Опцион", "RI", "Call", "15.06.2024", "BF4"},
      {"Опцион", "RI", "Call", "15.01.2025", "BA5"},
      {"Опцион", "RI", "Put", "15.12.2025", "BX5"},
      {"Опцион", "RI", "-", "15.06.2024", "4"},
      {"Спред", "RI", "Call", "15.06.2024", ""},
      // Dates that name no month or year.
      {"Фьючерс", "RI", "", "15.06", ""},
      {"Фьючерс", "RI", "", "15.13.2024", ""},
      {"Опцион", "RI", "Call", "15.00.2024", ""},
      {"Опцион", "RI", "Call", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position + " " + c.prefix + " " + c.type + " " + c.exp);
    EXPECT_EQ(MakeContractSuffix(c.position, c.prefix, c.type, c.exp), c.suffix);
  }
}

// The strike between the two-letter prefix and the B is padded with zeros to five digits: 65, 650
// and 6500 all grow to five, while a six-digit strike and a lone digit without a series letter
// stay as they are.
TEST(ContractCodes, MakeBoardCodePadsTheStrike) {
  struct Case {
    std::string code, boardCode;
  } cases[] = {
      {"BR65BL4", "BR00065BL4"},
      {"BR650BL4", "BR00650BL4"},
      {"BR6500BL4", "BR06500BL4"},
      {"BR65000BL4", "BR65000BL4"},
      {"RI120000BL4", "RI120000BL4"},
      {"BR5BL4", "BR5BL4"},
      // A series letter: the strike part keeps its "B" and is padded to six.
      {"BR65BL4A", "BR00065BL4A"},
      {"Si5BL4A", "Si00005BL4A"},
      {"RI12000BL4A", "RI12000BL4A"},
      {"RIZ4", "RIZ4"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeBoardCode(c.code), c.boardCode) << c.code;
}

// The search matches prefix, type, strike and the full expiration against the board rows, then
// removes the padding zeros, so BR00065BL4 comes back as BR65BL4.
TEST(ContractCodes, FindBoardOptionCodeStripsThePadding) {
  TestCard card;
  FillBoard(card, {{"65", "15.12.2034", "BR00065BL4", "BR00065BX4"},
                   {"120000", "15.12.2034", "RI120000BL4", "RI120000BX4"},
                   {"100", "15.12.2034", "Si00100BL4", "Si00100BX4"},
                   {"65", "19.12.2034", "BR00065BL4A", "BR00065BX4A"}});
  struct Case {
    std::string prefix, type, strike, exp, code;
  } cases[] = {
      {"BR", "Call", "65", "15.12.2034", "BR65BL4"},
      {"BR", "Put", "65", "15.12.2034", "BR65BX4"},
      {"BR", "Put", "65", "19.12.2034", "BR65BX4A"},
      {"RI", "Call", "120000", "15.12.2034", "RI120000BL4"},
      {"Si", "Put", "100", "15.12.2034", "Si100BX4"},
      {"BR", "Call", "65", "15.11.2034", ""},
      {"BR", "Call", "70", "15.12.2034", ""},
      {"BR", "-", "65", "15.12.2034", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix + " " + c.type + " " + c.strike + " " + c.exp);
    const std::string code = FindBoardOptionCode(card, c.prefix, c.type, c.strike, c.exp);
    EXPECT_EQ(code, c.code);
    if (!code.empty()) {  // the board code is found again from the exchange code
      TContractInfo info;
      GetContractInfo(info, card, code);
      EXPECT_EQ(info.OptType, c.type);
      EXPECT_EQ(info.OptStrike, c.strike);
    }
  }
}

// Tick and digits follow the first two characters; ri, XX and codes shorter than two characters
// get the default tick 1 and no digits.
TEST(ContractCodes, TickAndDigitsByBaseCode) {
  struct Case {
    std::string code;
    double tick;
    int digits;
  } cases[] = {
      {"RIZ4", 10, 0},   {"RM120000BL4", 0.5, 1}, {"GDZ4", 0.1, 1},   {"BR65BL4", 0.01, 2},
      {"SFZ4", 0.01, 2}, {"CRZ4", 0.001, 3},      {"NGF5", 0.001, 3}, {"SiZ4", 1, 0},
      {"SIZ4", 1, 0},    {"riZ4", 1, 0},          {"XXZ4", 1, 0},     {"R", 1, 0},
      {"", 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(GetPriceTick(c.code), c.tick) << c.code;
    EXPECT_EQ(GetPriceDigits(c.code), c.digits) << c.code;
  }
}

// Card values become four-decimal fixed point with rounding, so 98650.123456 gives raw 986501235;
// RM reads the mini value, and the price step is the same whatever the code. NaN or a value too
// large for the fixed point gives 0 rather than an exception.
TEST(ContractCodes, CardPricesAreFourDecimalFixedPoint) {
  TestCard card;
  card.base = 98650.123456;
  card.mini = 9865.56789;
  card.priceStep = 13.123456;
  EXPECT_EQ(GetBasePrice(card, "RI").Raw(), 986501235);
  EXPECT_EQ(GetBasePrice(card, "RM").Raw(), 98655679);
  EXPECT_EQ(GetPriceStep(card, "RIZ4").Raw(), 131235);
  EXPECT_EQ(GetPriceStep(card, "BRF5"), GetPriceStep(card, "RIZ4"));
  for (double wrong : {std::numeric_limits<double>::quiet_NaN(), 1e300}) {
    card.base = card.priceStep = wrong;
    EXPECT_EQ(GetBasePrice(card, "RI").Raw(), 0);
    EXPECT_EQ(GetPriceStep(card, "RIZ4").Raw(), 0);
  }
}

// Malformed codes are decoded as far as their characters go: up to four characters count as
// futures, with the prefix from the front and the suffix from the end, and longer ones as options;
// none gets an expiration.
TEST(ContractCodes, GarbageCodesAreDecodedAsFarAsTheyGo) {
  struct Case {
    std::string code, type, prefix, suffix, optType;
  } cases[] = {
      {"", "", "", "", ""},
      {"R", "Fut", "R", "R", "-"},
      {"RI", "Fut", "RI", "RI", "-"},
      {"RIZ", "Fut", "RI", "IZ", "-"},
      {"RI120000B", "Opt", "RI", "00B", ""},
      {"ÖÖÖÖÖ", "Opt", "Ö", "\x96\xC3\x96", ""},
  };
  TestCard loaded;
  FillBoard(loaded, kBrentBoard);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    TContractInfo decoded;
    DecodeContractCode(decoded, loaded, c.code);
    EXPECT_TRUE(decoded.IsVirtual);
    EXPECT_EQ(decoded.ContractType, c.type);
    EXPECT_EQ(decoded.ContractPrefix, c.prefix);
    EXPECT_EQ(decoded.ContractSuffix, c.suffix);
    EXPECT_EQ(decoded.OptType, c.optType);
    EXPECT_EQ(decoded.ExpDate, "");
    // Codes of five characters and more are looked up on the board, and are not there.
    TContractInfo found;
    GetContractInfo(found, loaded, c.code);
    EXPECT_EQ(found.SecurityCode, c.code);
    EXPECT_EQ(found.ContractType, c.code.size() < 5 ? c.type : "");
  }
}

}  // namespace
}  // namespace varnelle::contract_card_test
