/*
 * Turns JSON text into a stream of tokens, one per successful Read call, without building a tree.
 * The lexer splits the text into input tokens. ReadStep runs a state machine over them, with
 * state_ naming what may come next and stack_ holding the state to resume after each open
 * container. The machine stays one input token ahead: input_ already holds the next one when Read
 * returns, so truncated text is noticed early. Each step therefore sets state_ before it fetches.
 */
#include "library/json/detail/number.h"
#include "library/json/json_exception.h"
#include "library/json/json_reader.h"

#include <iterator>
#include <stdexcept>

namespace VelPlugin::Data::Json {
namespace {

// Input tokens are plain ints, either a character such as '[' or one of these values, so a single
// switch can cover both.
constexpr int kNumber = static_cast<int>(ParserToken::Number);
constexpr int kTrue = static_cast<int>(ParserToken::True);
constexpr int kFalse = static_cast<int>(ParserToken::False);
constexpr int kNull = static_cast<int>(ParserToken::Null);

[[noreturn]] void FailUnfinished() { throw JsonException("Input doesn't evaluate to proper JSON text"); }

} // namespace

JsonReader::JsonReader(std::string text) : owned_(std::move(text)), lexer_(owned_) { Start(); }

// The stream isn't read here but on the first Read; until then the lexer stands on empty text.
JsonReader::JsonReader(std::istream* source, bool owned) : lexer_(std::string_view()) {
  if (!source) throw std::invalid_argument("reader");
  source_ = source;
  sourceOwned_ = owned;
  Start();
}

// Nothing is copied into owned_, so the caller keeps the characters alive while the reader is in
// use.
JsonReader::JsonReader(ViewTag, std::string_view text) : lexer_(text) { Start(); }

JsonReader JsonReader::OverText(std::string_view text) { return JsonReader(ViewTag{}, text); }

JsonReader::~JsonReader() {
  if (sourceOwned_) delete source_;
}

void JsonReader::Start() { stack_.reserve(16); }

// Strings are returned as copies, since text_ is reset by the next Read. Null, None and the
// container tokens give monostate.
JsonValue JsonReader::Value() const {
  switch (token_) {
  case JsonToken::PropertyName:
  case JsonToken::String: return std::string(text_);
  case JsonToken::Int: return IntValue();
  case JsonToken::Long:
    if (unsigned_) return UnsignedLongValue();
    return LongValue();
  case JsonToken::Float: return float_;
  case JsonToken::Double: return double_;
  case JsonToken::Boolean: return BoolValue();
  default: return std::monostate();
  }
}

// Also reached from Fetch when the input runs out. Clearing sourceOwned_ keeps the destructor from
// deleting the stream a second time.
void JsonReader::Close() {
  if (endOfInput_) return;
  endOfInput_ = true;
  endOfJson_ = true;
  if (sourceOwned_) delete source_;
  sourceOwned_ = false;
  source_ = nullptr;
}

bool JsonReader::Fetch() {
  if (endOfInput_) return false;
  if (!lexer_.NextToken()) {
    Close();
    return false;
  }
  input_ = lexer_.Token();
  return true;
}

// Running out of input is accepted only in State::Done. For "[1" the second Read throws instead of
// returning the 1, because no token follows it.
void JsonReader::MatchAndFetch() {
  if (!Fetch() && state_ != State::Done) FailUnfinished();
}

// Must run before the next Fetch moves the lexer on. A value built in the lexer's buffer is taken
// over into textStore_, so text_ doesn't depend on that buffer.
void JsonReader::TakeString() {
  if (lexer_.ValueInBuffer()) {
    lexer_.TakeBuffer(textStore_);
    text_ = textStore_;
  } else {
    text_ = lexer_.StringValue();
  }
}

void JsonReader::ProcessNumber() {
  Detail::NumberValue v;
  const std::string_view text = lexer_.StringValue();
  switch (Detail::ClassifyNumber(text, lexer_.NumberHasFraction(), lexer_.NumberIntEnd(),
                                 lexer_.NumberFracEnd(), lexer_.ReadableFromValue(), v)) {
  case Detail::NumberKind::Int:
    token_ = JsonToken::Int;
    integer_ = v.integer;
    break;
  case Detail::NumberKind::Long:
    token_ = JsonToken::Long;
    integer_ = v.integer;
    break;
  case Detail::NumberKind::UnsignedLong:
    token_ = JsonToken::Long;
    integer_ = v.integer;
    unsigned_ = true;
    break;
  case Detail::NumberKind::Float:
    token_ = JsonToken::Float;
    float_ = v.single;
    break;
  case Detail::NumberKind::Double:
    token_ = JsonToken::Double;
    double_ = v.dbl;
    break;
  case Detail::NumberKind::Invalid:
    throw JsonException("Invalid number '" + std::string(text) + "' in input string");
  }
}

// The caller sets state_ to the state that follows the new container, as that is what gets pushed.
// stack_ has one entry per open container, so its size is the depth.
void JsonReader::Open(State inner, JsonToken token) {
  if (stack_.size() >= static_cast<std::size_t>(MaxDepth))
    throw JsonException("JSON nesting deeper than " + std::to_string(MaxDepth) + " levels");
  stack_.push_back(state_);
  state_ = inner;
  token_ = token;
  MatchAndFetch();
}

// The outer state is restored before the fetch: after the outermost bracket it is Done, which lets
// the text end there.
void JsonReader::CloseContainer(JsonToken token) {
  state_ = stack_.back();
  stack_.pop_back();
  token_ = token;
  MatchAndFetch();
  if (state_ == State::Done) endOfJson_ = true;
}

bool JsonReader::Read() {
  // Tested before endOfInput_, since truncated input sets both; otherwise a second Read would
  // report a normal end instead of repeating the error.
  if (failed_) throw JsonException(failure_);
  if (endOfInput_) return false;
  try {
    return ReadStep();
  } catch (const JsonException& e) {
    failed_ = true;
    failure_ = e.what();
    throw;
  }
}

bool JsonReader::ReadStep() {
  // Another top-level value may follow. In "[1] [2]" input_ already holds the second '[' here, so
  // only the state is reset.
  if (endOfJson_) {
    endOfJson_ = false;
    stack_.clear();
    state_ = State::Text;
  }
  token_ = JsonToken::None;
  text_ = {};
  // The False case relies on this zero, as it stores no value of its own.
  integer_ = 0;
  unsigned_ = false;
  if (!readStarted_) {
    readStarted_ = true;
    if (source_) {
      // The lexer is replaced once the stream's text is known, so options set before the first
      // Read are carried over.
      const bool comments = lexer_.AllowComments();
      const bool quotes = lexer_.AllowSingleQuotedStrings();
      owned_.assign(std::istreambuf_iterator<char>(*source_), std::istreambuf_iterator<char>());
      lexer_ = Lexer(owned_);
      lexer_.SetAllowComments(comments);
      lexer_.SetAllowSingleQuotedStrings(quotes);
    }
    // Empty input ends quietly with false, not with an exception.
    if (!Fetch()) return false;
  }
  for (;;) {
    const int t = input_;
    State next = State::ArrayNext;
    switch (state_) {
    case State::Text:
      // Done is the state to come back to once the top-level value is closed.
      if (t == '[') {
        stack_.push_back(State::Done);
        state_ = State::ArrayFirst;
        token_ = JsonToken::ArrayStart;
        MatchAndFetch();
        return true;
      }
      if (t == '{') {
        stack_.push_back(State::Done);
        state_ = State::ObjectFirst;
        token_ = JsonToken::ObjectStart;
        MatchAndFetch();
        return true;
      }
      throw JsonException::InvalidToken(t);
    case State::ArrayFirst:
      if (t == ']') {
        CloseContainer(JsonToken::ArrayEnd);
        return true;
      }
      break;
    // Reached only after a comma, so ']' isn't accepted and "[1,]" throws in the value switch
    // below.
    case State::ArrayValue: break;
    case State::ArrayNext:
      if (t == ',') {
        state_ = State::ArrayValue;
        MatchAndFetch();
        continue;
      }
      if (t == ']') {
        CloseContainer(JsonToken::ArrayEnd);
        return true;
      }
      throw JsonException::InvalidToken(t);
    case State::ObjectFirst:
      if (t == '}') {
        CloseContainer(JsonToken::ObjectEnd);
        return true;
      }
      [[fallthrough]];
    case State::ObjectKey:
      // After a comma '}' fails here, so {"a":1,} is rejected while {} is closed by ObjectFirst.
      if (t != '"') throw JsonException::InvalidToken(t);
      token_ = JsonToken::PropertyName;
      if (!Fetch()) FailUnfinished(); // the text of the name
      TakeString();
      Fetch(); // the closing quote
      state_ = State::ObjectColon;
      MatchAndFetch();
      return true;
    case State::ObjectColon:
      if (t != ':') throw JsonException::InvalidToken(t);
      state_ = State::ObjectValue;
      MatchAndFetch();
      continue;
    case State::ObjectValue: next = State::ObjectNext; break;
    case State::ObjectNext:
      if (t == ',') {
        state_ = State::ObjectKey;
        MatchAndFetch();
        continue;
      }
      if (t == '}') {
        CloseContainer(JsonToken::ObjectEnd);
        return true;
      }
      throw JsonException::InvalidToken(t);
    case State::Done: throw JsonException::InvalidToken(t);
    }

    // A value inside an array or after a member name; the container continues at `next`.
    switch (t) {
    case '"':
      token_ = JsonToken::String;
      if (!Fetch()) FailUnfinished();
      TakeString();
      // The result can be ignored: if the input ended here, the fetch in MatchAndFetch fails too
      // and throws.
      Fetch();
      state_ = next;
      MatchAndFetch();
      return true;
    case '[':
      state_ = next;
      Open(State::ArrayFirst, JsonToken::ArrayStart);
      return true;
    case '{':
      state_ = next;
      Open(State::ObjectFirst, JsonToken::ObjectStart);
      return true;
    case kNumber: ProcessNumber(); break;
    case kTrue:
      token_ = JsonToken::Boolean;
      integer_ = 1;
      break;
    case kFalse: token_ = JsonToken::Boolean; break;
    case kNull: token_ = JsonToken::Null; break;
    default: throw JsonException::InvalidToken(t);
    }
    state_ = next;
    MatchAndFetch();
    return true;
  }
}

} // namespace VelPlugin::Data::Json
