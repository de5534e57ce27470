// The documented edge cases as data: every file data/cases/*.cases is read line by line, each line
// one case, run at its working lengths and compared field by field and limb by limb. A line reads
//
//   id  gm  operation  operand...  ->  result...  [condition...]   -- comment
//
// id names the case within its file; gm is a working length or several joined by commas (40,4),
// the case running at each. Values are written
//   {f, {l0, l1, ...}, mi, lew, le10}     a record, as Show() prints it; limbs not listed are 0
//   {l0, l1, ...}                        the limbs of a plain array
//   -12, 340282366920938463463374607431  integers, plain (of any size where a decimal is meant)
//   2.5, -1e-7                           a double
//   "a\n\x00"                            a text, escapes \n \t \r \" \\ \xHH; "0"*36 is the
//                                        text 36 times; texts joined by + make one text
//   inexact, refused, end, turndbl       words
// and "--" starts a comment, on a line of its own or after a case. Each operation is one function
// of the table at the end; it names what its operands and results are and runs every calling
// form of the operation that the case allows (the compound form, the aliased forms, the integer
// forms when an operand is an integer's record, the difference with the negated operand, ...).
// A failure names the file and line of its case.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <cjd/convert.h>
#include <cjd/plain.h>
#include "sum_checks.h"
#include "support.h"

namespace {

// ---- Reading a line ---------------------------------------------------------------------------

// A line that cannot be read as a case.
struct BadCase : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Token {
  enum class Kind { kInteger, kNumber, kRecord, kLimbs, kText, kWord };
  Kind kind = Kind::kWord;
  std::string text;  // a word, a text's bytes, or the token as written
  mpz_class integer;
  double number = 0;
  CJD record{};
  std::vector<std::int32_t> limbs;
};

const char* KindName(Token::Kind kind) {
  switch (kind) {
    case Token::Kind::kInteger:
      return "an integer";
    case Token::Kind::kNumber:
      return "a number";
    case Token::Kind::kRecord:
      return "a record";
    case Token::Kind::kLimbs:
      return "a limb list";
    case Token::Kind::kText:
      return "a text";
    case Token::Kind::kWord:
      return "a word";
  }
  return "?";
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || IsDigit(c);
}

class Lexer {
 public:
  explicit Lexer(const std::string& line) : s_(line) {}

  // True at the end of the line or at a comment.
  bool AtEnd() {
    SkipSpace();
    return pos_ == s_.size() || s_.compare(pos_, 2, "--") == 0;
  }

  // The next run of characters up to white space (the id and the working lengths).
  std::string Chunk() {
    if (AtEnd()) throw BadCase("the line ends early");
    const std::size_t begin = pos_;
    while (pos_ < s_.size() && s_[pos_] != ' ' && s_[pos_] != '\t') ++pos_;
    return s_.substr(begin, pos_ - begin);
  }

  Token Next() {
    if (AtEnd()) throw BadCase("the line ends early");
    const char c = s_[pos_];
    if (c == '{') return Braces();
    if (c == '"') return Text();
    if (s_.compare(pos_, 2, "->") == 0) {
      pos_ += 2;
      return Word("->");
    }
    if (IsDigit(c) || c == '.' ||
        ((c == '-' || c == '+') && pos_ + 1 < s_.size() &&
         (IsDigit(s_[pos_ + 1]) || s_[pos_ + 1] == '.'))) {
      return Numeral();
    }
    if (IsWordChar(c)) {
      const std::size_t begin = pos_;
      while (pos_ < s_.size() && IsWordChar(s_[pos_])) ++pos_;
      return Word(s_.substr(begin, pos_ - begin));
    }
    throw BadCase("unexpected character '" + std::string(1, c) + "' at column " +
                  std::to_string(pos_ + 1));
  }

 private:
  static Token Word(std::string w) {
    Token t;
    t.kind = Token::Kind::kWord;
    t.text = std::move(w);
    return t;
  }

  void SkipSpace() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
  }

  void Expect(char c) {
    SkipSpace();
    if (pos_ >= s_.size() || s_[pos_] != c) {
      throw BadCase("expected '" + std::string(1, c) + "' at column " + std::to_string(pos_ + 1));
    }
    ++pos_;
  }

  bool Peek(char c) {
    SkipSpace();
    return pos_ < s_.size() && s_[pos_] == c;
  }

  std::int32_t Int32() {
    SkipSpace();
    const std::size_t begin = pos_;
    if (pos_ < s_.size() && (s_[pos_] == '-' || s_[pos_] == '+')) ++pos_;
    while (pos_ < s_.size() && IsDigit(s_[pos_])) ++pos_;
    const std::string digits = s_.substr(begin, pos_ - begin);
    if (digits.empty() || !IsDigit(digits.back())) {
      throw BadCase("expected an integer at column " + std::to_string(begin + 1));
    }
    const mpz_class v(digits[0] == '+' ? digits.substr(1) : digits, 10);
    if (!v.fits_sint_p()) throw BadCase(digits + " does not fit 32 bits");
    return static_cast<std::int32_t>(v.get_si());
  }

  // {a, b, ...} is a limb list; {f, {limbs}, mi, lew, le10} a record.
  Token Braces() {
    Expect('{');
    Token t;
    t.kind = Token::Kind::kLimbs;
    if (Peek('}')) {
      ++pos_;
      return t;
    }
    t.limbs.push_back(Int32());
    if (Peek(',')) {
      ++pos_;
      if (Peek('{')) return RecordAfterFlag(t.limbs[0]);
      for (;;) {
        t.limbs.push_back(Int32());
        if (!Peek(',')) break;
        ++pos_;
      }
    }
    Expect('}');
    if (t.limbs.size() > static_cast<std::size_t>(cjd::kRecordLimbs)) {
      throw BadCase("more than " + std::to_string(cjd::kRecordLimbs) + " limbs");
    }
    return t;
  }

  Token RecordAfterFlag(std::int32_t f) {
    Token inner = Braces();
    if (inner.kind != Token::Kind::kLimbs) throw BadCase("a record's limbs are a list");
    Token t;
    t.kind = Token::Kind::kRecord;
    t.record = RecFilled(f, {}, 0, 0, 0, 0);
    for (std::size_t i = 0; i < inner.limbs.size(); ++i) t.record.l[i] = inner.limbs[i];
    Expect(',');
    t.record.mi = Int32();
    Expect(',');
    t.record.lew = Int32();
    Expect(',');
    t.record.le10 = Int32();
    Expect('}');
    return t;
  }

  int HexDigit(char c) const {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw BadCase("bad \\x escape at column " + std::to_string(pos_ + 1));
  }

  // One quoted piece, its escapes decoded.
  std::string Piece() {
    Expect('"');
    std::string out;
    for (;;) {
      if (pos_ >= s_.size()) throw BadCase("a text does not end");
      const char c = s_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= s_.size()) throw BadCase("a text does not end");
      const char e = s_[pos_++];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case '"':
        case '\\':
          out += e;
          break;
        case 'x': {
          if (pos_ + 2 > s_.size()) throw BadCase("bad \\x escape");
          const int v = HexDigit(s_[pos_]) * 16 + HexDigit(s_[pos_ + 1]);
          pos_ += 2;
          out += static_cast<char>(v);
          break;
        }
        default:
          throw BadCase("unknown escape \\" + std::string(1, e));
      }
    }
  }

  // Pieces, each perhaps repeated ("0"*36), joined by +.
  Token Text() {
    Token t;
    t.kind = Token::Kind::kText;
    for (;;) {
      const std::string piece = Piece();
      std::int32_t times = 1;
      if (Peek('*')) {
        ++pos_;
        times = Int32();
        if (times < 0 || times > 1000000) throw BadCase("repeat count out of range");
      }
      for (std::int32_t i = 0; i < times; ++i) t.text += piece;
      // A + joins the next piece only when a text follows it.
      std::size_t look = pos_;
      while (look < s_.size() && (s_[look] == ' ' || s_[look] == '\t')) ++look;
      if (look >= s_.size() || s_[look] != '+') return t;
      ++look;
      while (look < s_.size() && (s_[look] == ' ' || s_[look] == '\t')) ++look;
      if (look >= s_.size() || s_[look] != '"') return t;
      pos_ = look;
    }
  }

  // An integer of any size, or a double when a point or an exponent is written.
  Token Numeral() {
    const std::size_t begin = pos_;
    ++pos_;
    while (
        pos_ < s_.size() &&
        (IsDigit(s_[pos_]) || s_[pos_] == '.' || s_[pos_] == 'e' || s_[pos_] == 'E' ||
         ((s_[pos_] == '-' || s_[pos_] == '+') && (s_[pos_ - 1] == 'e' || s_[pos_ - 1] == 'E')))) {
      ++pos_;
    }
    Token t;
    t.text = s_.substr(begin, pos_ - begin);
    if (pos_ < s_.size() && IsWordChar(s_[pos_])) throw BadCase("bad number " + t.text + "...");
    const std::string digits = t.text[0] == '+' ? t.text.substr(1) : t.text;
    if (digits.find_first_of(".eE") == std::string::npos) {
      t.kind = Token::Kind::kInteger;
      t.integer = mpz_class(digits, 10);
      return t;
    }
    char* end = nullptr;
    t.kind = Token::Kind::kNumber;
    t.number = std::strtod(t.text.c_str(), &end);
    if (end != t.text.c_str() + t.text.size()) throw BadCase("bad number " + t.text);
    return t;
  }

  const std::string& s_;
  std::size_t pos_ = 0;
};

// The operands or the results of a case, taken in order by the operation's function.
class Args {
 public:
  Args(std::vector<Token> tokens, const char* side) : t_(std::move(tokens)), side_(side) {}

  bool Has(Token::Kind kind) const { return i_ < t_.size() && t_[i_].kind == kind; }
  bool HasWord(const char* word) const { return Has(Token::Kind::kWord) && t_[i_].text == word; }
  // Takes the word when it comes next.
  bool TakeWord(const char* word) {
    if (!HasWord(word)) return false;
    ++i_;
    return true;
  }

  CJD Record() { return Take(Token::Kind::kRecord).record; }
  std::vector<std::int32_t> LimbList() { return Take(Token::Kind::kLimbs).limbs; }
  std::string Text() { return Take(Token::Kind::kText).text; }
  mpz_class Integer() { return Take(Token::Kind::kInteger).integer; }
  std::int32_t Int32() {
    const mpz_class v = Integer();
    if (!v.fits_sint_p()) throw BadCase(std::string(side_) + ": " + v.get_str() + " is not int32");
    return static_cast<std::int32_t>(v.get_si());
  }
  double Number() {
    if (Has(Token::Kind::kInteger)) return Integer().get_d();
    return Take(Token::Kind::kNumber).number;
  }
  // A non-negative decimal integer, written plain or as a text of digits.
  mpz_class Decimal() {
    mpz_class v;
    if (Has(Token::Kind::kText)) {
      const std::string digits = Text();
      if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
        throw BadCase(std::string(side_) + ": \"" + digits + "\" is not a decimal");
      }
      v = mpz_class(digits, 10);
    } else {
      v = Integer();
    }
    if (v < 0) throw BadCase(std::string(side_) + ": a decimal is not negative");
    return v;
  }
  void End() const {
    if (i_ < t_.size()) {
      throw BadCase(std::string(side_) + ": unexpected " + KindName(t_[i_].kind) + " " +
                    t_[i_].text);
    }
  }

 private:
  const Token& Take(Token::Kind kind) {
    if (i_ >= t_.size()) throw BadCase(std::string(side_) + ": expected " + KindName(kind));
    if (t_[i_].kind != kind) {
      throw BadCase(std::string(side_) + ": expected " + KindName(kind) + ", found " +
                    KindName(t_[i_].kind) + " " + t_[i_].text);
    }
    return t_[i_++];
  }

  std::vector<Token> t_;
  std::size_t i_ = 0;
  const char* side_;
};

// ---- Records ----------------------------------------------------------------------------------

// The record with every limb from GM up set to the magic fill.
CJD Filled(CJD e) {
  for (int i = GM; i < cjd::kRecordLimbs; ++i) e.l[i] = kMagic;
  return e;
}

// Two records equal in every field and all 100 limbs.
bool Identical(const CJD& a, const CJD& b) {
  return static_cast<bool>(Untouched(a, b));
}

// The int32 value whose assignment at this GM gives e, when there is one.
bool AssignedInteger(const CJD& e, std::int32_t* value) {
  const mpq_class v = ValueOf(e);
  if (v.get_den() != 1 || !v.get_num().fits_sint_p()) return false;
  if (!SameRecord(IntegerRecord(v.get_num()), e)) return false;
  *value = static_cast<std::int32_t>(v.get_num().get_si());
  return true;
}

// ---- Sums and differences ---------------------------------------------------------------------

// a3 = a1 op a2 as three operands; the difference returns the result's flag.
void Three(bool sub, CJD* a1, CJD* a2, CJD* a3) {
  if (sub) {
    const int flag = minus(a1, a2, a3);
    EXPECT_EQ(a3->f_, flag);
  } else {
    add(a1, a2, a3);
  }
}

// The three-operand form into a separate record (only l[0] .. l[GM-1] and the fields written),
// the compound form, and the result in place of either operand.
void EverySumForm(const CJD& x, bool sub, const CJD& y, const CJD& want) {
  {
    CJD a1 = x, a2 = y;
    // Garbage below the working length, the magic value from it up.
    CJD r = RecFilled(1, {}, 5, 3, 9, kMagic);
    for (int i = 0; i < GM && i < 3; ++i) r.l[i] = i + 1;
    Three(sub, &a1, &a2, &r);
    EXPECT_TRUE(SameRecord(want, r));
    EXPECT_TRUE(MagicKept(r, GM));
    EXPECT_TRUE(OperandKept(x, a1));
    EXPECT_TRUE(OperandKept(y, a2));
    EXPECT_TRUE(SumIsRight(x, y, sub, r));
  }
  {
    CJD a1 = x, a2 = y;
    if (sub) {
      EXPECT_EQ(want.f_, minus(&a1, &a2));
    } else {
      add(&a1, &a2);
    }
    EXPECT_TRUE(SameRecord(want, a1)) << "compound form";
    EXPECT_TRUE(OperandKept(y, a2));
  }
  {
    CJD a1 = x, a2 = y;
    Three(sub, &a1, &a2, &a1);
    EXPECT_TRUE(SameRecord(want, a1)) << "result in place of the first operand";
    EXPECT_TRUE(OperandKept(y, a2));
  }
  {
    CJD a1 = x, a2 = y;
    Three(sub, &a1, &a2, &a2);
    EXPECT_TRUE(SameRecord(want, a2)) << "result in place of the second operand";
    EXPECT_TRUE(OperandKept(x, a1));
  }
}

// One record as both operands, into a separate record, compound, and as all three.
void SelfSumForms(const CJD& x0, bool sub, const CJD& want) {
  SCOPED_TRACE("one record as both operands");
  {
    CJD x = x0, r = RecFilled(sub ? 1 : 0, {}, 0, 0, 0, kMagic);
    Three(sub, &x, &x, &r);
    EXPECT_TRUE(SameRecord(want, r));
    EXPECT_TRUE(MagicKept(r, GM));
    EXPECT_TRUE(OperandKept(x0, x));
    EXPECT_TRUE(SumIsRight(x0, x0, sub, r));
  }
  {
    CJD x = x0;
    if (sub) {
      EXPECT_EQ(want.f_, minus(&x, &x));
    } else {
      add(&x, &x);
    }
    EXPECT_TRUE(SameRecord(want, x)) << "compound form";
  }
  {
    CJD x = x0;
    Three(sub, &x, &x, &x);
    EXPECT_TRUE(SameRecord(want, x)) << "as all three operands";
  }
}

// The forms with an integer operand, as int32 and as C++ long.
void IntegerSumForms(const CJD& x0, bool sub, std::int32_t e, const CJD& want) {
  SCOPED_TRACE("integer operand " + std::to_string(e));
  CJD x = x0;
  if (sub) {
    EXPECT_EQ(want.f_, minus(&x, e));
  } else {
    add(&x, e);
  }
  EXPECT_TRUE(SameRecord(want, x));
  EXPECT_TRUE(SumIsRight(x0, IntegerRecord(e), sub, x));
  CJD y = x0;
  if (sub) {
    EXPECT_EQ(want.f_, minus(&y, static_cast<long>(e)));
  } else {
    add(&y, static_cast<long>(e));
  }
  EXPECT_TRUE(SameRecord(want, y)) << "written with C++ long";
}

// add a1 a2 -> sum, minus a1 a2 -> difference; a2 a record or an int32.
void Sum(Args& in, Args& out, bool sub) {
  const CJD a1 = in.Record();
  if (in.Has(Token::Kind::kInteger)) {
    const std::int32_t e = in.Int32();
    const CJD want = out.Record();
    in.End();
    out.End();
    IntegerSumForms(a1, sub, e, want);
    SCOPED_TRACE("the integer's record");
    EverySumForm(a1, sub, IntegerRecord(e), want);
    return;
  }
  const CJD a2 = in.Record();
  const CJD want = out.Record();
  in.End();
  out.End();
  EverySumForm(a1, sub, a2, want);
  if (Identical(a1, a2)) SelfSumForms(a1, sub, want);
  std::int32_t e;
  if (AssignedInteger(a2, &e)) IntegerSumForms(a1, sub, e, want);
  SCOPED_TRACE(sub ? "the sum with the negated operand"
                   : "the difference with the negated operand");
  EverySumForm(a1, !sub, oracle::Negated(a2, GM), want);
}

void Add(Args& in, Args& out) {
  Sum(in, out, false);
}

void Minus(Args& in, Args& out) {
  Sum(in, out, true);
}

// ---- Products ---------------------------------------------------------------------------------

// The product into a separate record, into each factor's place, and with the factors swapped.
void EveryProductForm(const CJD& a1, const CJD& a2, const CJD& want) {
  {
    CJD x = a1, y = a2;
    CJD r = RecFilled(1, {1, 2, 3}, 5, 3, 9, kMagic);
    xxxx(&x, &y, &r);
    EXPECT_TRUE(SameRecord(want, r));
    // Limbs are written up to l[max(GM, 9)] or l[lew of a1 + lew of a2] at most.
    EXPECT_TRUE(MagicKept(r, std::max({static_cast<int>(GM), 9, a1.lew + a2.lew}) + 1));
    EXPECT_TRUE(Untouched(a1, x));
    EXPECT_TRUE(Untouched(a2, y));
  }
  {
    CJD r;
    xxxx(&a2, &a1, &r);
    EXPECT_TRUE(SameRecord(want, r)) << "factors swapped";
  }
  {
    CJD x = a1;
    xxxx(&x, &a2, &x);
    EXPECT_TRUE(SameRecord(want, x)) << "into the first factor";
    CJD y = a2;
    xxxx(&a1, &y, &y);
    EXPECT_TRUE(SameRecord(want, y)) << "into the second factor";
  }
}

// The record times an integer, in either order, as int32 and as C++ long, and into its place.
void IntegerProductForms(const CJD& x0, std::int32_t e, const CJD& want) {
  SCOPED_TRACE("integer factor " + std::to_string(e));
  const CJD x = x0;
  CJD r = RecFilled(0, {}, 0, 0, 0, kMagic);
  xxxx(&x, e, &r);
  EXPECT_TRUE(SameRecord(want, r));
  EXPECT_TRUE(MagicKept(r, std::max({static_cast<int>(GM), 9, x0.lew + 3}) + 1));
  EXPECT_TRUE(Untouched(x0, x));
  CJD s = RecFilled(0, {}, 0, 0, 0, kMagic);
  xxxx(e, &x, &s);
  EXPECT_TRUE(SameRecord(want, s)) << "integer first";
  CJD t;
  xxxx(&x, static_cast<long>(e), &t);
  EXPECT_TRUE(SameRecord(want, t)) << "written with C++ long";
  xxxx(static_cast<long>(e), &x, &t);
  EXPECT_TRUE(SameRecord(want, t)) << "written with C++ long, integer first";
  CJD in_place = x0;
  xxxx(&in_place, e, &in_place);
  EXPECT_TRUE(SameRecord(want, in_place)) << "into the record's place";
}

// xxxx a1 a2 -> product; a2 a record or an int32.
void Xxxx(Args& in, Args& out) {
  const CJD a1 = in.Record();
  if (in.Has(Token::Kind::kInteger)) {
    const std::int32_t e = in.Int32();
    const CJD want = out.Record();
    in.End();
    out.End();
    IntegerProductForms(a1, e, want);
    SCOPED_TRACE("the integer's record");
    EveryProductForm(a1, IntegerRecord(e), want);
    return;
  }
  const CJD a2 = in.Record();
  const CJD want = out.Record();
  in.End();
  out.End();
  EveryProductForm(a1, a2, want);
  if (Identical(a1, a2)) {
    SCOPED_TRACE("one record as both factors");
    CJD x = a1;
    xxxx(&x, &x, &x);
    EXPECT_TRUE(SameRecord(want, x)) << "squared in place";
    CJD y = a1, r;
    xxxx(&y, &y, &r);
    EXPECT_TRUE(SameRecord(want, r));
    EXPECT_TRUE(Untouched(a1, y));
  }
  std::int32_t e;
  if (AssignedInteger(a2, &e)) IntegerProductForms(a1, e, want);
  if (AssignedInteger(a1, &e)) IntegerProductForms(a2, e, want);
}

// ---- Quotients --------------------------------------------------------------------------------

// xchu dividend divisor -> quotient flag. The operands (limbs from GM up filled with the magic
// value) come back unchanged in every field and limb; the quotient is written over a record
// whose every field and limb held the magic value.
void Xchu(Args& in, Args& out) {
  const CJD dividend = Filled(in.Record());
  const CJD divisor = Filled(in.Record());
  const CJD want = out.Record();
  const int flag = out.Int32();
  in.End();
  out.End();
  CJD a1 = dividend, a2 = divisor, q = oracle::MagicRecord();
  EXPECT_EQ(flag, xchu(&a1, &a2, &q));
  EXPECT_TRUE(SameRecord(want, q));
  EXPECT_TRUE(Untouched(dividend, a1)) << "dividend changed";
  EXPECT_TRUE(Untouched(divisor, a2)) << "divisor changed";
}

// ---- Counts, assignment, powers, alignment, conversion, shift, negation, comparison -----------

// counts e -> zu_wlen zu_10len.
void Counts(Args& in, Args& out) {
  CJD e = in.Record();
  const int wlen = out.Int32();
  const int len10 = out.Int32();
  in.End();
  out.End();
  EXPECT_EQ(wlen, zu_wlen(&e));
  EXPECT_EQ(len10, zu_10len(&e));
}

// fuzhi N -> record: the record GMP gives for N at this GM, and the one every integer type that
// holds N assigns over a record filled with garbage; exact when N fits the working length.
void Fuzhi(Args& in, Args& out) {
  const mpz_class v = in.Integer();
  const CJD want = out.Record();
  in.End();
  out.End();
  EXPECT_TRUE(SameRecord(IntegerRecord(v), want)) << "the case against GMP";
  if (oracle::DigitCount(v) <= 4 * std::int64_t{GM}) {
    EXPECT_EQ(mpq_class(v), ValueOf(want)) << "exact within the working length";
  }
  if (v.fits_sint_p()) {
    CJD e = RecFilled(1, {}, 123, 9, 99, kMagic);
    fuzhi(&e, static_cast<std::int32_t>(v.get_si()));
    EXPECT_TRUE(SameRecord(want, e)) << "int32";
  }
  if (v.fits_slong_p()) {
    CJD e = RecFilled(1, {}, 123, 9, 99, kMagic);
    fuzhi(&e, std::stoll(v.get_str()));
    EXPECT_TRUE(SameRecord(want, e)) << "long long";
  }
  if (v >= 0 && v <= mpz_class("18446744073709551615")) {
    CJD e = RecFilled(1, {}, 123, 9, 99, kMagic);
    fuzhi(&e, std::stoull(v.get_str()));
    EXPECT_TRUE(SameRecord(want, e)) << "unsigned long long";
  }
}

// fang a j -> a^j, with a as int32 and as C++ long.
void Fang(Args& in, Args& out) {
  const std::int32_t a = in.Int32();
  const int j = in.Int32();
  const std::int32_t want = out.Int32();
  in.End();
  out.End();
  EXPECT_EQ(want, fang(a, j));
  EXPECT_EQ(want, fang(static_cast<long>(a), j)) << "written with C++ long";
}

// zhengli e -> aligned (limbs from GM up 0); aligning the aligned record changes nothing.
void Zhengli(Args& in, Args& out) {
  CJD e = in.Record();
  const CJD want = out.Record();
  in.End();
  out.End();
  for (int i = GM; i < cjd::kRecordLimbs; ++i) e.l[i] = 0;
  zhengli(&e);
  EXPECT_TRUE(SameRecord(want, e));
  CJD again = e;
  zhengli(&again);
  EXPECT_TRUE(SameRecord(e, again)) << "aligned again";
}

// turndbl e -> value; the record is only read.
void Turndbl(Args& in, Args& out) {
  const CJD before = in.Record();
  const double want = out.Number();
  in.End();
  out.End();
  CJD e = before;
  EXPECT_DOUBLE_EQ(want, turndbl(&e));
  EXPECT_TRUE(SameRecord(before, e));
}

// lewmove source a -> target. The source's limbs from GM up hold 4444 and are never read; the
// target's limbs from GM up keep what they held.
void Lewmove(Args& in, Args& out) {
  CJD source = in.Record();
  const int a = in.Int32();
  const CJD want = out.Record();
  in.End();
  out.End();
  for (int i = GM; i < cjd::kRecordLimbs; ++i) source.l[i] = 4444;
  const CJD source_before = source;
  CJD target = RecFilled(1, {1, 2, 3, 4}, 99, 3, 3, kMagic);
  lewmove(&source, a, &target);
  EXPECT_TRUE(SameRecord(want, target));
  EXPECT_TRUE(MagicKept(target, GM));
  EXPECT_TRUE(Untouched(source_before, source));
}

// negate e -> -e, in place; the limbs from GM up are not written, and a second negation restores
// the record.
void Negate(Args& in, Args& out) {
  const CJD before = in.Record();
  const CJD want = out.Record();
  in.End();
  out.End();
  CJD e = Filled(before);
  minus(&e);
  EXPECT_TRUE(SameRecord(want, e));
  EXPECT_TRUE(MagicKept(e, GM));
  EXPECT_EQ(-ValueOf(before), ValueOf(e));
  minus(&e);
  EXPECT_TRUE(SameRecord(before, e)) << "negated twice";
}

// cmpcjd a1 a2 -> result a1_after a2_after; with one record for both when the two are the same.
void Cmpcjd(Args& in, Args& out) {
  const CJD x = in.Record();
  const CJD y = in.Record();
  const int want = out.Int32();
  const CJD x_after = out.Record();
  const CJD y_after = out.Record();
  in.End();
  out.End();
  CJD a1 = x, a2 = y;
  EXPECT_EQ(want, cmpcjd(&a1, &a2));
  EXPECT_TRUE(SameRecord(x_after, a1));
  EXPECT_TRUE(SameRecord(y_after, a2));
  if (Identical(x, y)) {
    SCOPED_TRACE("one record as both operands");
    CJD e = x;
    EXPECT_EQ(want, cmpcjd(&e, &e));
    EXPECT_TRUE(SameRecord(x_after, e));
  }
}

// ---- Text forms -------------------------------------------------------------------------------

// printpoint e -> "text" after: printpoint writes the text on standard output, twice alike,
// fprintpo the text and a line end on its stream and nothing on the console; both align the
// record in place. to_fixed_string gives the same text.
void Printpoint(Args& in, Args& out) {
  const CJD before = Filled(in.Record());
  const std::string text = out.Text();
  const CJD after = out.Record();
  in.End();
  out.End();
  CJD e = before;
  EXPECT_EQ(text, CaptureStdout([&] { printpoint(&e); }));
  EXPECT_TRUE(SameRecord(after, e));
  EXPECT_EQ(text, CaptureStdout([&] { printpoint(&e); })) << "printed again";
  EXPECT_TRUE(SameRecord(after, e));
  CJD f = before;
  EXPECT_EQ(text + "\n", CaptureFile([&](std::FILE* fp) { fprintpo(fp, &f); }));
  EXPECT_TRUE(SameRecord(after, f));
  CJD g = before;
  EXPECT_EQ("", CaptureStdout([&] {
              std::FILE* fp = std::tmpfile();
              fprintpo(fp, &g);
              std::fclose(fp);
            }));
  EXPECT_EQ(text, cjd::to_fixed_string(before));
}

// chakan ["label"] e -> "text"; the record is only read.
void Chakan(Args& in, Args& out) {
  const bool labelled = in.Has(Token::Kind::kText);
  const std::string label = labelled ? in.Text() : std::string();
  const CJD before = Filled(in.Record());
  const std::string text = out.Text();
  in.End();
  out.End();
  CJD e = before;
  EXPECT_EQ(text, CaptureStdout([&] {
              if (labelled) {
                chakan(label.c_str(), &e);
              } else {
                chakan(&e);
              }
            }));
  EXPECT_TRUE(Untouched(before, e));
}

// printsci e -> "text" (and to_sci_string); the record is only read.
void Printsci(Args& in, Args& out) {
  const CJD before = Filled(in.Record());
  const std::string text = out.Text();
  in.End();
  out.End();
  CJD e = before;
  EXPECT_EQ(text, CaptureStdout([&] { printsci(&e); }));
  EXPECT_TRUE(Untouched(before, e));
  EXPECT_EQ(text, cjd::to_sci_string(before));
}

// to_string e -> "text"; the record is only read.
void ToString(Args& in, Args& out) {
  const CJD before = in.Record();
  const std::string text = out.Text();
  in.End();
  out.End();
  const CJD e = before;
  EXPECT_EQ(text, cjd::to_string(e));
  EXPECT_TRUE(Untouched(before, e));
}

// ---- Readers ----------------------------------------------------------------------------------

std::string Echo(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "Your number is %le\n", v);
  return buf;
}

std::string Refusals(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "error! input again:\n";
  return s;
}

// scan "typed" -> record echo "rest" [refused N], or -> end [refused N]. The number is read into
// a record filled with garbage, so that every field the reader leaves unwritten shows.
void Scan(Args& in, Args& out) {
  const std::string typed = in.Text();
  in.End();
  const bool at_end = out.TakeWord("end");
  CJD want{};
  double echo = 0;
  bool echo_of_record = false;
  std::string rest;
  if (!at_end) {
    want = out.Record();
    echo_of_record = out.TakeWord("turndbl");
    if (!echo_of_record) echo = out.Number();
    rest = out.Text();
  }
  const int refused = out.TakeWord("refused") ? out.Int32() : 0;
  out.End();
  if (echo_of_record) echo = turndbl(&want);

  StringSource source(typed);
  CJD r = RecFilled(1, {}, 12345, 77, 99, 4321);
  int returned = -1;
  const std::string output =
      CaptureFile([&](std::FILE* fp) { returned = scanfsci(source, fp, &r); });
  if (at_end) {
    EXPECT_EQ(0, returned);
    // The value zero: no limb in use, le10 -4, f_ 0 (mi is whatever the zero assignment gives).
    bool zero = r.f_ == 0 && r.lew == 0 && r.le10 == -4;
    for (int i = 0; i < GM && zero; ++i) zero = r.l[i] == 0;
    EXPECT_TRUE(zero) << "not the value zero: " << Show(r);
    EXPECT_EQ(Refusals(refused), output);
    EXPECT_EQ("", source.rest());
    EXPECT_LE(source.reads_at_end(), 2) << "the reader kept reading after the end of input";
    return;
  }
  EXPECT_EQ(1, returned);
  EXPECT_TRUE(SameRecord(want, r));
  EXPECT_EQ(Refusals(refused) + Echo(echo), output);
  EXPECT_EQ(rest, source.rest());
}

mpq_class TimesPowerOfTen(const mpz_class& m, long k) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(k < 0 ? -k : k));
  mpq_class v = k >= 0 ? mpq_class(m * p) : mpq_class(m, p);
  v.canonicalize();
  return v;
}

using Reader = cjd::ParseResult (*)(std::string_view, CJD*);

// parse "text" -> refused offset "reason": the record is left as it was. parse "text" -> record
// [inexact], or -> M E [inexact] (the value M * 10^E): accepted, the whole text taken.
void Read(Reader reader, Args& in, Args& out) {
  const std::string text = in.Text();
  in.End();
  if (out.TakeWord("refused")) {
    const std::int32_t offset = out.Int32();
    const std::string reason = out.Text();
    out.End();
    const CJD before = RecFilled(1, {-3, -4}, 7, 2, 5, kMagic);
    CJD r = before;
    const cjd::ParseResult p = reader(text, &r);
    EXPECT_FALSE(p);
    EXPECT_EQ(static_cast<std::size_t>(offset), p.offset);
    EXPECT_EQ(reason, p.reason);
    EXPECT_TRUE(Untouched(before, r));
    return;
  }
  const bool record = out.Has(Token::Kind::kRecord);
  const CJD want = record ? out.Record() : CJD{};
  const mpz_class m = record ? mpz_class(0) : out.Integer();
  const long k = record ? 0 : out.Int32();
  const bool inexact = out.TakeWord("inexact");
  out.End();
  CJD r = RecFilled(1, {3, 4}, 12345, 77, 99, kMagic);
  const cjd::ParseResult p = reader(text, &r);
  ASSERT_TRUE(p) << p.reason << " at " << p.offset;
  EXPECT_EQ(text.size(), p.offset);
  EXPECT_STREQ("", p.reason);
  EXPECT_EQ(inexact, p.inexact);
  EXPECT_TRUE(ValidRecord(r, GM));
  if (record) {
    EXPECT_TRUE(SameRecord(want, r));
  } else {
    EXPECT_EQ(TimesPowerOfTen(m, k), ValueOf(r)) << Show(r);
  }
}

void Parse(Args& in, Args& out) {
  Read([](std::string_view t, CJD* r) { return cjd::parse(t, r); }, in, out);
}

void ParseGroups(Args& in, Args& out) {
  Read([](std::string_view t, CJD* r) { return cjd::parse_groups(t, r); }, in, out);
}

// ---- Plain limb arrays ------------------------------------------------------------------------

// The listed limbs (least significant first), zeros up to GM - 1, the magic value above both.
Limbs Make(const std::vector<std::int32_t>& low) {
  Limbs a;
  const int n = static_cast<int>(low.size());
  for (int i = 0; i < cjd::kRecordLimbs; ++i) {
    a.l[i] = i < std::max(n, static_cast<int>(GM)) ? 0 : kMagic;
  }
  for (int i = 0; i < n; ++i) a.l[i] = low[static_cast<std::size_t>(i)];
  return a;
}

Limbs AllMagic() {
  Limbs a;
  for (std::int32_t& limb : a.l) limb = kMagic;
  return a;
}

// An array operand or result: a limb list, or a decimal reduced modulo 10000^GM.
Limbs ArrayOf(Args& args) {
  if (args.Has(Token::Kind::kLimbs)) return Make(args.LimbList());
  return LimbsOf(args.Decimal());
}

// plain_counts limbs -> zu_wlen zu_10len.
void PlainCounts(Args& in, Args& out) {
  const Limbs a = Make(in.LimbList());
  const int wlen = out.Int32();
  const int digits = out.Int32();
  in.End();
  out.End();
  EXPECT_EQ(wlen, zu_wlen(a.l));
  EXPECT_EQ(digits, zu_10len(a.l));
}

// plain_fuzhi N -> limbs (nothing written above them).
void PlainFuzhi(Args& in, Args& out) {
  const std::int32_t value = in.Int32();
  const Limbs want = Make(out.LimbList());
  in.End();
  out.End();
  Limbs e = AllMagic();
  fuzhi(e.l, value);
  EXPECT_TRUE(SameLimbs(want, e));
}

using Binary = void (*)(const std::int32_t*, const std::int32_t*, std::int32_t*);

// plain_add a b -> sum, plain_xxxx a b -> product (before the reduction modulo 10000^GM, and
// as GMP gives it): with a separate magic-filled result, in place of either operand, and with one
// array for all three when the operands are equal.
void PlainBinary(Binary op, bool product, Args& in, Args& out) {
  const mpz_class va = in.Decimal(), vb = in.Decimal(), vw = out.Decimal();
  in.End();
  out.End();
  EXPECT_EQ(vw, product ? mpz_class(va * vb) : mpz_class(va + vb)) << "the case against GMP";
  const Limbs a = LimbsOf(va), b = LimbsOf(vb), want = LimbsOf(vw);
  {
    Limbs x = a, y = b, r = AllMagic();
    op(x.l, y.l, r.l);
    EXPECT_TRUE(SameLimbs(want, r)) << "separate result";
    EXPECT_TRUE(SameLimbs(a, x)) << "first operand changed";
    EXPECT_TRUE(SameLimbs(b, y)) << "second operand changed";
  }
  {
    Limbs x = a, y = b;
    op(x.l, y.l, x.l);
    EXPECT_TRUE(SameLimbs(want, x)) << "result in the first operand";
    EXPECT_TRUE(SameLimbs(b, y)) << "second operand changed";
  }
  {
    Limbs x = a, y = b;
    op(x.l, y.l, y.l);
    EXPECT_TRUE(SameLimbs(want, y)) << "result in the second operand";
    EXPECT_TRUE(SameLimbs(a, x)) << "first operand changed";
  }
  if (va == vb) {
    Limbs x = a;
    op(x.l, x.l, x.l);
    EXPECT_TRUE(SameLimbs(want, x)) << "one array for all three";
  }
}

void PlainAdd(Args& in, Args& out) {
  PlainBinary(add, false, in, out);
}

void PlainXxxx(Args& in, Args& out) {
  PlainBinary(static_cast<Binary>(xxxx), true, in, out);
}

// plain_xchu dividend d [c] -> quotient remainder dividend_after; the quotient array keeps its
// fill from GM up.
void PlainXchu(Args& in, Args& out) {
  Limbs a = Make(in.LimbList());
  const std::int32_t divisor = in.Int32();
  const bool top = in.Has(Token::Kind::kInteger);
  const int c = top ? in.Int32() : 0;
  Limbs want_q = ArrayOf(out);
  const std::int32_t remainder = out.Int32();
  const Limbs after = Make(out.LimbList());
  in.End();
  out.End();
  for (int i = GM; i < cjd::kRecordLimbs; ++i) want_q.l[i] = kMagic;
  Limbs q = AllMagic();
  const std::int32_t r = top ? xchu(a.l, divisor, q.l, c) : xchu(a.l, divisor, q.l);
  EXPECT_TRUE(SameLimbs(want_q, q)) << "quotient";
  EXPECT_EQ(remainder, r);
  EXPECT_TRUE(SameLimbs(after, a)) << "dividend afterwards";
}

// plain_print value -> "printpoint" "fprintpo" "printsci"; the array is only read.
void PlainPrint(Args& in, Args& out) {
  const Limbs before = LimbsOf(in.Decimal());
  const std::string point = out.Text(), file = out.Text(), sci = out.Text();
  in.End();
  out.End();
  Limbs a = before;
  EXPECT_EQ(point, CaptureStdout([&] { printpoint(a.l); }));
  EXPECT_EQ(file, CaptureFile([&](std::FILE* f) { fprintpo(f, a.l); }));
  EXPECT_EQ(sci, CaptureStdout([&] { printsci(a.l); }));
  EXPECT_TRUE(SameLimbs(before, a)) << "array changed";
}

// plain_scan "input" -> result value "rest": the array is cleared within GM and keeps its fill
// above; a line read writes one line end.
void PlainScan(Args& in, Args& out) {
  const std::string input = in.Text();
  const int result = out.Int32();
  const Limbs want = LimbsOf(out.Decimal());
  const std::string rest = out.Text();
  in.End();
  out.End();
  StringSource source(input);
  Limbs a = AllMagic();
  int got = -1;
  const std::string written = CaptureFile([&](std::FILE* f) { got = scanfsci(source, f, a.l); });
  EXPECT_EQ(result, got);
  if (result == 1) {
    EXPECT_EQ("\n", written);
  }
  EXPECT_TRUE(SameLimbs(want, a));
  EXPECT_EQ(rest, source.rest());
}

// ---- The table and the files ------------------------------------------------------------------

using Operation = void (*)(Args& in, Args& out);

const std::map<std::string, Operation>& Operations() {
  static const std::map<std::string, Operation> table = {
      {"add", Add},
      {"minus", Minus},
      {"xxxx", Xxxx},
      {"xchu", Xchu},
      {"counts", Counts},
      {"fuzhi", Fuzhi},
      {"fang", Fang},
      {"zhengli", Zhengli},
      {"turndbl", Turndbl},
      {"lewmove", Lewmove},
      {"negate", Negate},
      {"cmpcjd", Cmpcjd},
      {"printpoint", Printpoint},
      {"chakan", Chakan},
      {"printsci", Printsci},
      {"to_string", ToString},
      {"scan", Scan},
      {"parse", Parse},
      {"parse_groups", ParseGroups},
      {"plain_counts", PlainCounts},
      {"plain_fuzhi", PlainFuzhi},
      {"plain_add", PlainAdd},
      {"plain_xxxx", PlainXxxx},
      {"plain_xchu", PlainXchu},
      {"plain_print", PlainPrint},
      {"plain_scan", PlainScan},
  };
  return table;
}

std::vector<std::int32_t> WorkingLengths(const std::string& chunk) {
  std::vector<std::int32_t> out;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = chunk.find(',', begin);
    const std::string one = chunk.substr(begin, end == std::string::npos ? end : end - begin);
    if (one.empty() || one.find_first_not_of("0123456789") != std::string::npos || one.size() > 2) {
      throw BadCase("bad working length \"" + chunk + "\"");
    }
    out.push_back(std::stoi(one));
    if (end == std::string::npos) return out;
    begin = end + 1;
  }
}

void RunFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file) << "cannot open " << path;
  std::set<std::string> ids;
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    try {
      Lexer lex(line);
      if (lex.AtEnd()) continue;
      const std::string id = lex.Chunk();
      if (!ids.insert(id).second) throw BadCase("the id " + id + " is used twice");
      const std::vector<std::int32_t> gms = WorkingLengths(lex.Chunk());
      const Token op = lex.Next();
      const auto found = Operations().find(op.text);
      if (op.kind != Token::Kind::kWord || found == Operations().end()) {
        throw BadCase("unknown operation " + op.text);
      }
      std::vector<Token> operands, results;
      bool arrow = false;
      while (!lex.AtEnd()) {
        Token t = lex.Next();
        if (t.kind == Token::Kind::kWord && t.text == "->") {
          if (arrow) throw BadCase("two arrows");
          arrow = true;
          continue;
        }
        (arrow ? results : operands).push_back(std::move(t));
      }
      if (!arrow) throw BadCase("no -> before the result");
      for (const std::int32_t gm : gms) {
        GmScope scope(gm);
        const ::testing::ScopedTrace trace(path.c_str(), number,
                                           id + " " + op.text + " at GM " + std::to_string(gm));
        Args in(operands, "operands"), out(results, "result");
        found->second(in, out);
      }
    } catch (const BadCase& e) {
      ADD_FAILURE_AT(path.c_str(), number) << e.what() << "\n  " << line.substr(0, 200);
    }
  }
}

// Every case file of the folder, by name.
std::vector<std::string> CaseFiles() {
  std::vector<std::string> names;
  const std::filesystem::path folder = std::filesystem::path(CJD_TEST_DATA_DIR) / "cases";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".cases") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// One test for all the files, so that a file added to the folder runs without a new build.
TEST(Cases, EveryCaseOfEveryFile) {
  const std::vector<std::string> files = CaseFiles();
  EXPECT_FALSE(files.empty()) << "no *.cases in " << CJD_TEST_DATA_DIR << "/cases";
  for (const std::string& name : files) {
    RunFile(std::string(CJD_TEST_DATA_DIR) + "/cases/" + name + ".cases");
  }
}

}  // namespace
