// Fuzzes the JSON reader, the document builder, both printers, Copy and Merge. Any exception other
// than a JsonException, any disagreement between the two ways of building or printing, and any
// memory error is a finding.

#include "library/json/json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace VelPlugin::Data::Json;

void Check(bool ok) {
  if (!ok) std::abort();
}

// Builds through the public token stream, the way the mapper reads.
std::string ReadAll(std::string_view text, bool comments, bool quotes) {
  JsonReader reader = JsonReader::OverText(text);
  reader.SetAllowComments(comments);
  reader.SetAllowSingleQuotedStrings(quotes);
  std::string tokens;
  try {
    while (reader.Read()) {
      tokens.push_back(static_cast<char>('A' + static_cast<int>(reader.Token())));
      const JsonValue v = reader.Value();
      (void)v;
    }
  } catch (const JsonException&) {
    tokens += "!";
  }
  return tokens;
}

void Exercise(const JTokenPtr& doc) {
  const std::string compact = doc->ToString();
  const std::string pretty = doc->ToFormatString();

  JsonWriter compactWriter;
  doc->Write(compactWriter);
  Check(compactWriter.ToString() == compact);
  JsonWriter prettyWriter;
  prettyWriter.SetPrettyPrint(true);
  doc->Write(prettyWriter);
  Check(prettyWriter.ToString() == pretty);

  // Printed text reads back, and both forms carry the same number texts. (Seven digits need not
  // bring a float back exactly, so the reread tree may print differently from the first one.)
  JTokenPtr again = JToken::Parse(compact);
  JTokenPtr fromPretty = JToken::Parse(pretty);
  Check(again && fromPretty && again->ToString() == fromPretty->ToString());

  JTokenPtr copy = doc->Copy();
  Check(copy->ToString() == compact);

  if (doc->IsObject()) {
    JObjectPtr target = JObject::New();
    target->Merge(doc->AsObject());
    Check(target->ToString() == compact);
    target->Merge(copy->AsObject()); // merging equal content changes nothing
    Check(target->ToString() == compact);
    Check(doc->ToString() == compact);
  } else {
    JArrayPtr target = JArray::New();
    target->Merge(doc->AsArray());
    Check(target->ToString() == compact);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ReadAll(text, true, true);
  ReadAll(text, false, false);

  // Parse builds straight from the text; the token stream must give the same tree or error.
  std::string viaText, viaReader;
  JTokenPtr doc;
  try {
    doc = JToken::Parse(text);
    viaText = doc ? doc->ToString() : "(none)";
  } catch (const JsonException& e) {
    viaText = std::string("!") + e.what();
  }
  try {
    JsonReader reader = JsonReader::OverText(text);
    reader.Read();
    JTokenPtr built = JToken::ParseToken(reader);
    viaReader = built ? built->ToString() : "(none)";
  } catch (const JsonException& e) {
    viaReader = std::string("!") + e.what();
  }
  Check(viaText == viaReader);
  if (doc) {
    try {
      Exercise(doc);
    } catch (const JsonException&) {
      // Only the numbers the builder refuses or the nesting bound may fail here, and neither can
      // come from a tree that was just built.
      std::abort();
    }
  }
  return 0;
}
