/*
 * Tests the path from raw bytes to a loaded Hierarchy across GraphML, GEXF, DOT and GML. It starts
 * with recognising a format from the beginning of the content and with the filter of the open
 * dialog, then loads fixtures through GraphFileLoader and counts their levels. The encoding tests
 * generate the same one-node graph in each format with fileOf, encode it, load it and read the
 * label back with onlyLabel. WarningCatcher is set up before each of those loads, so that expected
 * and unexpected warnings are both noticed.
 */
#include "ReaderTestSupport.h"
#include "files/GraphFileFormats.h"
#include "files/GraphFileLoader.h"

#include <WarningCatcher.h>

#include <orvel/StringProperty.h>

#include <QStringEncoder>

#include <gtest/gtest.h>

using navigator::GraphFileFormats;
using navigator::GraphFileLoader;

namespace {

struct SniffCase {
  const char* name;
  std::string beginning;
  // Empty when no format should take it.
  std::string format;
};

// GoogleTest finds this overload through the type's namespace and prints the row's name in
// failures, instead of dumping the bytes of the struct.
void PrintTo(const SniffCase& row, std::ostream* os) {
  *os << row.name;
}

class RecognisesFormat : public ::testing::TestWithParam<SniffCase> {};

TEST_P(RecognisesFormat, ByContentAlone) {
  const SniffCase& row = GetParam();
  // A null result means that no format matched; it is compared as an empty string.
  const GraphFileFormats::Format* format =
      GraphFileFormats::recognise(QByteArray::fromStdString(row.beginning));
  EXPECT_EQ(format ? format->name : std::string(), row.format);
}

// GML and DOT can both begin with "graph", so what follows decides: "[" for GML, "{" for DOT, even
// when a bracket comes later as in DotWithBracketedDefaults. XML with an unfamiliar root still
// goes to GraphML. Binary passes its length of 10, because a string built from the bare literal
// would end at the first zero byte.
INSTANTIATE_TEST_SUITE_P(
    Beginnings, RecognisesFormat,
    ::testing::Values(
        SniffCase{"GraphMl", "<?xml version=\"1.0\"?>\n<graphml>", "GraphML"},
        SniffCase{"OtherXmlGoesToGraphMl", "<html>", "GraphML"},
        SniffCase{"Gexf", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<gexf version=\"1.3\">", "GEXF"},
        SniffCase{"Dot", "// comment\ndigraph g {", "DOT"},
        SniffCase{"StrictDot", "strict graph {", "DOT"},
        SniffCase{"DotWithBracketedDefaults", "graph g { node [shape=box]", "DOT"},
        SniffCase{"Gml", "graph [\n node [ id 1 ]", "GML"},
        SniffCase{"GmlAfterCreator", "# from an editor\nCreator \"yFiles\"\nVersion 2.2\ngraph\n[",
                  "GML"},
        SniffCase{"Text", "hello world", ""},
        SniffCase{"Binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GraphFileFormats, OpenDialogOffersEveryFormatsExtensions) {
  const QString filter = GraphFileFormats::openDialogFilter();
  for (const auto& format : GraphFileFormats::all())
    for (const std::string& extension : format.extensions)
      EXPECT_TRUE(filter.contains(QString::fromStdString("*." + extension))) << extension;
  // In a Qt filter ";;" separates the entries, so the combined entry must come first and the
  // catch-all last.
  EXPECT_TRUE(filter.startsWith("Graphs (")) << filter.toStdString();
  EXPECT_TRUE(filter.endsWith(";;All files (*)")) << filter.toStdString();
}

TEST(GraphFileFormats, LoaderOpensEachFormatIntoLevels) {
  struct Row {
    const char* fixture;
    std::size_t levels;
    const char* title;
  };
  // The count includes the top level: gml-groups has the top and the insides of groups 1 and 4,
  // which makes 3. Two of the rows expect the file name as the title.
  for (const Row& row :
       {Row{"gml-groups.gml", 3, "State machine"}, Row{"gml-nested.gml", 2, "gml-nested.gml"},
        Row{"gexf-hierarchy.gexf", 4, "gexf-hierarchy.gexf"},
        Row{"dot-attributes.gv", 3, "The attribute gallery"}}) {
    const auto hierarchy = GraphFileLoader::load(std::string(ORVEL_FIXTURES_DIR "/") + row.fixture);
    EXPECT_EQ(hierarchy.levels().size(), row.levels) << row.fixture;
    EXPECT_EQ(hierarchy.top()->getName(), row.title) << row.fixture;
  }
}

// One node labelled label, at the origin, in each format; XML declares encoding.
QString fileOf(const std::string& format, const QString& label, const QString& encoding) {
  const QString declaration = "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n";
  if (format == "GraphML")
    return declaration +
           "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">\n"
           "<key id=\"l\" for=\"node\" attr.name=\"label\"/><key id=\"x\" for=\"node\" "
           "attr.name=\"x\"/><key id=\"y\" for=\"node\" attr.name=\"y\"/>\n<graph><node id=\"a\">"
           "<data key=\"l\">" +
           label +
           "</data><data key=\"x\">0</data><data key=\"y\">0</data></node></graph>\n</graphml>\n";
  if (format == "GEXF")
    return declaration +
           "<gexf xmlns=\"http://gexf.net/1.3\" xmlns:viz=\"http://gexf.net/1.3/viz\">\n"
           "<graph><nodes><node id=\"a\" label=\"" +
           label + "\"><viz:position x=\"0\" y=\"0\"/></node></nodes></graph>\n</gexf>\n";
  if (format == "DOT")
    return "digraph {\n a [label=\"" + label + "\", pos=\"0,0\"]\n}\n";
  // Reached for any other format name, so a misspelt one yields GML.
  return "graph [\n node [ id 1 label \"" + label + "\" graphics [ x 0 y 0 ] ]\n]\n";
}

// Needs at least one node on the top level. The label property is held by the root graph but is
// read with a node taken from the top one.
std::string onlyLabel(const navigator::Hierarchy& hierarchy) {
  const auto* labels = hierarchy.root()->getProperty<orv::StringProperty>("viewLabel");
  return labels->getNodeValue(hierarchy.top()->nodes().front());
}

struct EncodingCase {
  const char* name;
  QStringConverter::Encoding encoding;
  bool byteOrderMark;
  // What the XML declaration says.
  const char* declared;
};

void PrintTo(const EncodingCase& row, std::ostream* os) {
  *os << row.name;
}

class ReadsEncoding : public ::testing::TestWithParam<EncodingCase> {};

// A file in UTF-16 or UTF-32 with its byte order mark (XML also without) reads in every format
// as it does in UTF-8.
TEST_P(ReadsEncoding, InEveryFormatAsInUtf8) {
  const EncodingCase& row = GetParam();
  // These characters take two, three and four bytes in UTF-8, and the last needs a surrogate pair
  // in UTF-16, so a decoder that handles only short forms would spoil the label.
  const QString label = QString::fromUtf8("Z\u00fcrich \u2713 \U0001F30D");
  for (const std::string format : {"GraphML", "GEXF", "DOT", "GML"}) {
    const bool xml = format == "GraphML" || format == "GEXF";
    // DOT and GML cannot declare a UTF-16 or UTF-32 encoding the way XML does. The skip also
    // covers the plain Utf8 row, which therefore runs for the XML formats alone.
    if (!row.byteOrderMark && !xml)
      continue;
    SCOPED_TRACE(format);
    QStringEncoder encode(row.encoding, row.byteOrderMark ? QStringConverter::Flag::WriteBom
                                                          : QStringConverter::Flag::Default);
    // The conversion to QByteArray is what runs the encoder, so hasError means something only
    // after this line.
    const QByteArray content = encode(fileOf(format, label, row.declared));
    ASSERT_FALSE(encode.hasError());
    WarningCatcher warnings;
    // Catching the error here records a failure for this format and lets the loop go on to the
    // next.
    try {
      EXPECT_EQ(onlyLabel(GraphFileLoader::load(content, "encoded")), label.toStdString());
    } catch (const navigator::GraphFileError& error) {
      ADD_FAILURE() << error.what();
    }
    // The streamed part is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(warnings.messages().empty()) << warnings.messages().front();
  }
}

// The rows without a mark declare just "UTF-16" or "UTF-32", which leaves the byte order to be
// worked out from the bytes themselves.
INSTANTIATE_TEST_SUITE_P(
    Encodings, ReadsEncoding,
    ::testing::Values(
        EncodingCase{"Utf8", QStringConverter::Utf8, false, "UTF-8"},
        EncodingCase{"Utf8WithMark", QStringConverter::Utf8, true, "UTF-8"},
        EncodingCase{"Utf16Le", QStringConverter::Utf16LE, true, "UTF-16"},
        EncodingCase{"Utf16Be", QStringConverter::Utf16BE, true, "UTF-16"},
        EncodingCase{"Utf16LeWithoutMark", QStringConverter::Utf16LE, false, "UTF-16"},
        EncodingCase{"Utf32Le", QStringConverter::Utf32LE, true, "UTF-32"},
        EncodingCase{"Utf32Be", QStringConverter::Utf32BE, true, "UTF-32"},
        EncodingCase{"Utf32BeWithoutMark", QStringConverter::Utf32BE, false, "UTF-32"}),
    [](const auto& info) { return std::string(info.param.name); });

// Text that is not UTF-8: XML, whose declaration must name another encoding, is refused on the
// line that shows it; DOT and GML are read as Latin-1, as Graphviz and the GML format read
// them, with a warning unless a DOT graph says it is Latin-1.
TEST(ReadsEncoding, TextThatIsNotUtf8IsRefusedOrReadAsLatin1) {
  // A null refusal means the text must load, and a null warning that none may be given. Both are
  // regular expressions, hence the escaped parentheses.
  struct Row {
    std::string format;
    std::string extra;
    const char* refusal;
    const char* warning;
  };
  const Row rows[] = {
      {"GraphML", "",
       "bad:4: malformed XML: the text is not valid UTF-8 \\(bytes 0xE9 0x3C 0x2F 0x64\\); a "
       "file in another encoding must name it in its XML declaration",
       nullptr},
      {"GEXF", "",
       "bad:3: the text is not valid UTF-8; a file in another encoding must name it in its XML "
       "declaration",
       nullptr},
      {"DOT", "", nullptr,
       "bad:2: the text is not UTF-8; the file is read as Latin-1 \\(ISO 8859-1\\)"},
      {"DOT", "charset=latin1\n", nullptr, nullptr},
      {"GML", "", nullptr,
       "bad:2: the text is not UTF-8; the file is read as Latin-1 \\(ISO 8859-1\\)"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.format + " " + row.extra);
    // The placeholder is swapped after encoding, as a QString could not carry a lone byte 0xE9
    // through toUtf8. In UTF-8 that byte opens a three-byte sequence, but "<" or a quote follows,
    // so the text is invalid; in Latin-1 it is the accented e expected below.
    QByteArray content = fileOf(row.format, "caf@", "UTF-8").toUtf8().replace("caf@", "caf\xe9");
    if (!row.extra.empty())
      content.replace("digraph {\n", "digraph {\n" + QByteArray::fromStdString(row.extra));
    WarningCatcher warnings;
    try {
      const navigator::Hierarchy hierarchy = GraphFileLoader::load(content, "bad");
      // Getting this far means the text was read, which is wrong for a row that expects a refusal.
      EXPECT_EQ(row.refusal, nullptr) << "read";
      EXPECT_EQ(onlyLabel(hierarchy), "caf\u00e9");
    } catch (const navigator::GraphFileError& error) {
      // Fatal, because the pattern below is built from this pointer.
      ASSERT_NE(row.refusal, nullptr) << error.what();
      EXPECT_TRUE(
          QRegularExpression(QString("^") + row.refusal + "$").match(error.what()).hasMatch())
          << error.what();
    }
    // Applies to refused rows too, which must give no warning; it also guards the call to front()
    // below.
    ASSERT_EQ(warnings.messages().size(), row.warning ? 1u : 0u);
    if (row.warning) {
      EXPECT_TRUE(QRegularExpression(QString("^") + row.warning + "$")
                      .match(QString::fromStdString(warnings.messages().front()))
                      .hasMatch())
          << warnings.messages().front();
    }
  }
}

}  // namespace
