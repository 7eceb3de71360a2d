// The title of a PDF file: its strings read, and the document information found where the
// file keeps it.
#include "sitemap/pdftitle.h"

#include "sitemap/fileerror.h"
#include "tests/sitemap/sitemaptestsupport.h"
#include "tests/support/testtree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace sitemap {
namespace {

using testsupport::TestTree;
using testing::WriteFile;

// Packs bytes in the zlib format, which is what /FlateDecode names in a PDF.
std::string Compressed(const std::string& bytes)
{
    // size goes in as the room in out, the most that zlib can need, and comes back as the bytes
    // written; the resize below cuts off the rest.
    uLongf size = compressBound(bytes.size());
    std::string out(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()) != Z_OK)
        throw std::runtime_error("compress failed");
    out.resize(size);
    return out;
}

// Writes a PDF object by object: a table or stream of cross-references and a trailer end it.
class PdfBuilder {
public:
    // The default header is 15 bytes long, so the first object written stands at offset 15. Its
    // second line is a comment with four bytes above 127, the usual sign of a binary file.
    explicit PdfBuilder(std::string header = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n") : bytes_(std::move(header)) {}

    void Object(int number, const std::string& body)
    {
        // The offset has to be taken before the body is appended. A number written again replaces
        // its entry, so the table names the later body while the earlier one stays in the bytes.
        offsets_[number] = bytes_.size();
        highest_ = std::max(highest_, number);
        bytes_ += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }

    void Stream(int number, const std::string& entries, const std::string& data)
    {
        // /Length counts the data alone, not the line end put before endstream. Going through
        // Object records the stream's offset like that of any other object.
        Object(number, "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream");
    }

    // The objects (number, body) compressed together, as a document of PDF 1.5 on keeps them;
    // with a lengthObject, the stream's length is that object's, and its filter a list.
    void ObjectStream(int number, const std::vector<std::pair<int, std::string>>& objects, int lengthObject = 0)
    {
        // head holds pairs of object number and offset, the offsets counted from the first body,
        // which /First places at head.size(). Bodies "AB" and "C" for objects 3 and 4 give the
        // head "3 0 4 3 ", /First 8.
        std::string head, bodies;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            head += std::to_string(objects[i].first) + " " + std::to_string(bodies.size()) + " ";
            bodies += objects[i].second + "\n";
            // These objects have no offset in the file: they are found by the stream's number and
            // their index in it. Table does not list them, so a file with an object stream needs
            // XrefStream.
            compressed_[objects[i].first] = {number, static_cast<int>(i)};
            highest_ = std::max(highest_, objects[i].first);
        }
        const std::string data = Compressed(head + bodies);
        const std::string entries = "<< /Type /ObjStm /N " + std::to_string(objects.size()) + " /First " + std::to_string(head.size());
        if (lengthObject == 0) {
            Object(number, entries + " /Filter /FlateDecode /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream");
            return;
        }
        // The length is a reference to an object written after the stream, so a reader must look
        // that one up before it knows where the data ends.
        Object(number, entries + " /Filter [/FlateDecode] /Length " + std::to_string(lengthObject) + " 0 R >>\nstream\n" + data + "\nendstream");
        Object(lengthObject, std::to_string(data.size()));
    }

    // A table whose subsections are the runs of object numbers written, then the trailer.
    std::size_t Table(const std::string& trailer)
    {
        const std::size_t at = bytes_.size();
        // The fixed row is object 0, the head of the list of free objects, which a classic table
        // starts with.
        bytes_ += "xref\n0 1\n0000000000 65535 f \n";
        // The map is sorted by number, so a run is found by looking at neighbours. Objects 1, 2, 3
        // and 20 give the subsections "1 3" and "20 1", in whatever order they were written.
        for (auto it = offsets_.begin(); it != offsets_.end();) {
            auto run = it;
            while (std::next(run) != offsets_.end() && std::next(run)->first == run->first + 1)
                ++run;
            bytes_ += std::to_string(it->first) + " " + std::to_string(run->first - it->first + 1) + "\n";
            // run is moved one past the run's last object, and the inner loop brings it there; the
            // outer loop therefore has no step of its own.
            for (++run; it != run; ++it) {
                char line[32];
                // Each row must be exactly 20 bytes, as readers may compute a row's place: 10
                // digits, blank, 5 digits, blank, n and a two-byte line end.
                std::snprintf(line, sizeof line, "%010zu 00000 n\r\n", it->second);
                bytes_ += line;
            }
        }
        bytes_ += "trailer\n<< /Size " + std::to_string(Size()) + " " + trailer + " >>\n";
        End(at);
        return at;
    }

    // A cross-reference stream (object `number`) of the objects written since the start or the
    // last update, with the trailer's entries in its dictionary; predicted: its rows written
    // with the PNG "up" predictor.
    std::size_t XrefStream(int number, const std::string& trailer, bool predicted = false)
    {
        const std::size_t at = bytes_.size();
        // The stream lists itself, so its row is needed before the data is made. Nothing is
        // appended until Stream is called below, so Object records this same offset again.
        offsets_[number] = at;
        highest_ = std::max(highest_, number);
        // A whole file's stream has a row for every number, free ones too; an update's only
        // for what it changed.
        std::map<int, std::string> rows;
        // highest_ already counts the stream's own number here, so Size() covers it. The free rows
        // come first and are overwritten by the two loops below.
        for (int n = 0; !updated_ && n < Size(); ++n)
            rows[n] = Row(0, 0, 0);
        for (const auto& [n, offset] : offsets_)
            rows[n] = Row(1, offset, 0);
        for (const auto& [n, place] : compressed_)
            rows[n] = Row(2, static_cast<std::size_t>(place.first), place.second);
        std::vector<std::pair<int, int>> runs;  // first number, count
        // above is the row before the current one; for the first row the predictor takes zeros.
        std::string data, above(7, '\0');
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            if (runs.empty() || runs.back().first + runs.back().second != it->first)
                runs.emplace_back(it->first, 0);
            ++runs.back().second;
            if (predicted) {
                // A 2 before the row names the PNG filter "up": each byte is stored as its
                // difference from the byte above, modulo 256. Objects 1 and 2 in stream 5 have the
                // rows 2 0 0 0 5 0 0 and 2 0 0 0 5 0 1, so the second is stored as 0 0 0 0 0 0 1.
                data += '\x02';
                for (std::size_t i = 0; i < it->second.size(); ++i)
                    data += static_cast<char>(it->second[i] - above[i]);
                above = it->second;
            } else {
                data += it->second;
            }
        }
        // Rows for every number from 0 on need no /Index.
        std::string index;
        for (const auto& [firstNumber, count] : runs)
            index += std::to_string(firstNumber) + " " + std::to_string(count) + " ";
        // runs is never empty, since the stream's own row is there. An update with objects 3, 7, 8
        // and 9 gives "3 1 7 3 "; without /Index a reader would take its rows for objects 0 to 3.
        if (runs.size() > 1 || runs[0].first != 0)
            index = " /Index [" + index + "]";
        else
            index.clear();
        const std::string parameters = predicted ? " /DecodeParms << /Predictor 12 /Columns 7 >>" : "";
        // The widths in /W are the bytes Row writes, 1 + 4 + 2 = 7, and /Columns must be the same
        // sum: a change to one needs the others changed.
        Stream(number, "/Type /XRef /Size " + std::to_string(Size()) + index + " /W [1 4 2] /Filter /FlateDecode" + parameters +
                           " " + trailer, Compressed(data));
        End(at);
        return at;
    }

    // Starts an update appended to the file: the next table or stream holds only what follows.
    void Update()
    {
        // bytes_ and highest_ stay: offsets go on counting from the start of the file, and /Size
        // still covers the older objects.
        offsets_.clear();
        compressed_.clear();
        updated_ = true;
    }
    const std::string& Bytes() const { return bytes_; }

private:
    static std::string Row(int type, std::size_t field, int index)
    {
        // Big-endian fields: type, four bytes, two bytes. Type 1 with offset 300 gives 1 0 0 1 44
        // 0 0. For type 2 the middle field is the object stream's number and the last the index in
        // it. Higher bits of a larger value are dropped.
        return {static_cast<char>(type), static_cast<char>(field >> 24), static_cast<char>(field >> 16),
                static_cast<char>(field >> 8), static_cast<char>(field), static_cast<char>(index >> 8), static_cast<char>(index)};
    }
    // One more than the highest object number of the whole file, updates included.
    int Size() const { return highest_ + 1; }
    // xref is the byte offset of the table or stream just written; a reader starts from the end of
    // the file and jumps there.
    void End(std::size_t xref) { bytes_ += "startxref\n" + std::to_string(xref) + "\n%%EOF\n"; }

    std::string bytes_;
    std::map<int, std::size_t> offsets_;
    std::map<int, std::pair<int, int>> compressed_;  // number: the object stream, its index there
    // Never goes back to false: every cross-reference stream after the first update lists changes
    // alone.
    bool updated_ = false;
    int highest_ = 0;
};

// The catalog and the page tree name the next object by number, so these three are written as
// objects 1, 2 and 20.
const std::string kCatalog = "<< /Type /Catalog /Pages 2 0 R >>";
const std::string kPages = "<< /Type /Pages /Kids [20 0 R] /Count 1 >>";
const std::string kPage = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>";

// A classic PDF whose object 3 is the info dictionary, with extra objects from 4 on.
std::string PdfWithInfo(const std::string& info, const std::vector<std::string>& extra = {})
{
    PdfBuilder pdf;
    pdf.Object(1, kCatalog);
    pdf.Object(2, kPages);
    pdf.Object(20, kPage);
    pdf.Object(3, info);
    // The page has number 20, which leaves 4 to 19 for extra: a seventeenth object would take the
    // page's number.
    for (std::size_t i = 0; i < extra.size(); ++i)
        pdf.Object(static_cast<int>(4 + i), extra[i]);
    pdf.Table("/Root 1 0 R /Info 3 0 R");
    return pdf.Bytes();
}

std::string TitleOf(const std::string& bytes)
{
    TestTree dir;
    WriteFile(dir / "file.pdf", bytes);
    return PdfTitle(dir / "file.pdf");
}

struct InfoCase {
    const char* name;
    std::string info;  // object 3
    std::vector<std::string> extra;  // objects 4, 5, ...
    std::string title;
};

// GoogleTest finds this by the argument's namespace and prints the name in its messages in place
// of the case's whole content.
void PrintTo(const InfoCase& c, std::ostream* os)
{
    *os << c.name;
}

class PdfInfoTitle : public ::testing::TestWithParam<InfoCase> {};

TEST_P(PdfInfoTitle, Read)
{
    EXPECT_EQ(TitleOf(PdfWithInfo(GetParam().info, GetParam().extra)), GetParam().title);
}

// An octal escape takes at most three digits, so \0533 is \053, a plus sign, and then a 3; an
// unknown escape such as \q loses its backslash. A last lone hex digit gets a zero: 4 becomes 40,
// "@". The pair D83D DE00 is 10000 + (3D << 10) + 200 = 1F600 in hex, while a half without its
// partner becomes U+FFFD. Bytes without a mark at their start are read in PDFDocEncoding, where
// \200 is a bullet. In ReferenceCycle object 4 names 5 and 5 names 4, so the lookup must end by
// itself.
INSTANTIATE_TEST_SUITE_P(
    Strings, PdfInfoTitle,
    ::testing::Values(
        InfoCase{"Literal", "<< /Producer (x) /Title (Annual report 2024) >>", {}, "Annual report 2024"},
        InfoCase{"Escapes", R"(<< /Title (a\\b \(c\) \101\102 \0533 \q) >>)", {}, "a\\b (c) AB +3 q"},
        InfoCase{"EscapedControlsAreBlanks", R"(<< /Title (\tOne\ntwo\r\bthree\ffour\1 ) >>)", {}, "One two three four"},
        InfoCase{"BackslashAtLineEndContinues", "<< /Title (Long \\\ntitle, lo\\\r\nng) >>", {}, "Long title, long"},
        InfoCase{"BalancedParentheses", "<< /Title (f(x) = (y)) /Author (z) >>", {}, "f(x) = (y)"},
        InfoCase{"BlankRunsAndEnds", "<< /Title (  Tab\tand\r\n lines   \001 end ) >>", {}, "Tab and lines end"},
        InfoCase{"Hex", "<< /Title <48656C6C6F> >>", {}, "Hello"},
        InfoCase{"HexOddCountEndsInZero", "<< /Title <41 42\n43 4> >>", {}, "ABC@"},
        InfoCase{"Utf16", "<< /Title <FEFF0048 00E9 0020 20AC> >>", {}, "H\xC3\xA9 \xE2\x82\xAC"},
        InfoCase{"Utf16SurrogatePair", "<< /Title <FEFFD83DDE00> >>", {}, "\xF0\x9F\x98\x80"},
        InfoCase{"Utf16BadPairs", "<< /Title <FEFFD83D0041DE00> >>", {}, "\xEF\xBF\xBD" "A\xEF\xBF\xBD"},
        InfoCase{"Utf16InLiteral", R"(<< /Title (\376\377\000O\000\(\000K\000\)) >>)", {}, "O(K)"},
        InfoCase{"Utf16LanguageMarkDropped", "<< /Title <FEFF001B0065006E001B0048 0069> >>", {}, "Hi"},
        InfoCase{"Utf8WithMark", R"(<< /Title (\357\273\277Caf\303\251) >>)", {}, "Caf\xC3\xA9"},
        InfoCase{"DocEncoding", R"(<< /Title (\200 \222 \240 \030 \351 \226 \177 \255 \237) >>)", {},
                 "\xE2\x80\xA2 \xE2\x84\xA2 \xE2\x82\xAC \xCB\x98 \xC3\xA9 \xC5\x92 \xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD"},
        InfoCase{"IndirectTitle", "<< /Title 4 0 R >>", {"(Indirect)"}, "Indirect"},
        InfoCase{"ReferenceCycle", "<< /Title 4 0 R >>", {"5 0 R", "4 0 R"}, ""},
        InfoCase{"TitleObjectMissing", "<< /Title 9 0 R >>", {}, ""},
        InfoCase{"TitleNoString", "<< /Title /Name /Subject (s) >>", {}, ""},
        InfoCase{"NoTitle", "<< /Author (Someone) >>", {}, ""},
        InfoCase{"OnlyBlanks", "<< /Title ( \t ) >>", {}, ""},
        InfoCase{"DeepNestingEndsTheReading", "<< /Title (Kept) /Deep " + std::string(100000, '[') + " >>", {}, "Kept"},
        InfoCase{"Comments", "<< % a comment (not this)\n/Title % and one more\n(Shown) >>", {}, "Shown"}),
    [](const ::testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

TEST(PdfTitle, InfoInACompressedObjectStreamFoundByACrossReferenceStream)
{
    for (const bool predicted : {false, true}) {
        PdfBuilder pdf("%PDF-1.5\n");
        // Both the info dictionary and the title it refers to lie in stream 5, so each takes a
        // type 2 row and a look into the unpacked stream. Object 5 itself is found by a type 1
        // row.
        pdf.ObjectStream(5, {{1, kCatalog}, {2, kPages}, {20, kPage}, {3, "<< /Title 4 0 R /Creator (c) >>"}, {4, "<FEFF004F0053>"}});
        pdf.XrefStream(6, "/Root 1 0 R /Info 3 0 R", predicted);
        EXPECT_EQ(TitleOf(pdf.Bytes()), "OS") << predicted;
    }
}

TEST(PdfTitle, TheNewestUpdateCounts)
{
    PdfBuilder pdf;
    pdf.Object(1, kCatalog);
    pdf.Object(2, kPages);
    pdf.Object(20, kPage);
    pdf.Object(3, "<< /Title (Old) >>");
    // The offset is kept for /Prev, through which an update reaches the objects it did not write
    // again.
    const std::size_t first = pdf.Table("/Root 1 0 R /Info 3 0 R");
    pdf.Update();
    pdf.Object(3, "<< /Title (New) >>");
    pdf.Table("/Root 1 0 R /Info 3 0 R /Prev " + std::to_string(first));
    EXPECT_EQ(TitleOf(pdf.Bytes()), "New");

    // A section naming itself as the one before ends the chain rather than looping.
    pdf.Update();
    pdf.Object(4, "<< /Title (Looped) >>");
    // The argument is computed before Table appends anything, so it is the very offset at which
    // this table will start: /Prev points to its own section.
    pdf.Table("/Root 1 0 R /Info 4 0 R /Prev " + std::to_string(pdf.Bytes().size()));
    EXPECT_EQ(TitleOf(pdf.Bytes()), "Looped");

    // An update in a cross-reference stream over tables: the Info moved into an object stream
    // whose length is an object of its own.
    pdf.Update();
    pdf.ObjectStream(7, {{3, "<< /Title (Newest) >>"}}, 8);
    // /Prev goes back to the first table and so past the two updates between. That table still
    // lists the old object 3 by offset, and the row in this newer stream must win over it.
    pdf.XrefStream(9, "/Root 1 0 R /Info 3 0 R /Prev " + std::to_string(first));
    EXPECT_EQ(TitleOf(pdf.Bytes()), "Newest");
}

// Replaces the number after the last startxref, the one a reader uses; 10 is the length of the
// word and its line end. A number of another length moves nothing but the file's last line.
void SetStartxref(std::string& pdf, std::size_t offset)
{
    const std::size_t at = pdf.rfind("startxref\n") + 10;
    pdf.replace(at, pdf.find('\n', at) - at, std::to_string(offset));
}

TEST(PdfTitle, WrongOffsetsAreFoundByTheObjectHeaders)
{
    const std::string good = PdfWithInfo("<< /Title (Found) >>");
    // Bytes put in after the header move every object away from its offset.
    std::string moved = good;
    // The comment line is 28 bytes, so every offset in the table is now 28 too small.
    moved.insert(moved.find("1 0 obj"), "% shifted by a comment line\n");
    // The table itself is named correctly again, which leaves the objects' offsets as the one
    // thing wrong. The + 1 steps over the line end in the search text, which keeps the search from
    // matching inside "startxref".
    SetStartxref(moved, moved.rfind("\nxref\n") + 1);
    EXPECT_EQ(TitleOf(moved), "Found");
    // A startxref to nowhere: the last trailer of the file is read.
    std::string lost = good;
    // Object 1 starts at 15, so 17 points into the middle of its header, at neither a table nor a
    // stream.
    SetStartxref(lost, 17);
    EXPECT_EQ(TitleOf(lost), "Found");
    // 1 << 30 lies far past the end of the file, so it tests the range check and not what stands
    // at the offset.
    SetStartxref(lost, 1 << 30);
    EXPECT_EQ(TitleOf(lost), "Found");
    // Cut before the cross-reference: nothing names the info dictionary.
    EXPECT_EQ(TitleOf(good.substr(0, good.find("xref"))), "");

    // A cross-reference stream that startxref misses, and a stream length that is wrong.
    PdfBuilder pdf("%PDF-1.5\n");
    pdf.ObjectStream(5, {{1, kCatalog}, {2, kPages}, {20, kPage}, {3, "<< /Title (Streamed) >>"}});
    pdf.XrefStream(6, "/Root 1 0 R /Info 3 0 R");
    std::string streams = pdf.Bytes();
    // Offset 3 is inside the "%PDF" of the header.
    SetStartxref(streams, 3);
    const std::size_t length = streams.find("/Length ") + 8;
    // The first /Length is that of object stream 5. 99999 reaches past the end of this small file,
    // so the end of the data must be found without it. The longer number also moves object 6 away
    // from its recorded offset.
    streams.replace(length, streams.find(' ', length) - length, "99999");
    EXPECT_EQ(TitleOf(streams), "Streamed");
}

// The creator's list item stands before the title's, so taking the first rdf:li of the packet
// gives the wrong text. The title holds a named and a numeric entity, a line end with blanks that
// must shrink to one blank, and a second language that is not used.
const std::string kXmp =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
    "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
    "<dc:creator><rdf:Seq><rdf:li>Not the title</rdf:li></rdf:Seq></dc:creator>\n"
    "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Fish &amp; Chips\n  &#233;t\xC3\xA9</rdf:li>"
    "<rdf:li xml:lang=\"de\">Zweiter</rdf:li></rdf:Alt></dc:title>\n"
    "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";

std::string PdfWithMetadata(const std::string& info, const std::string& xmp, bool compressed)
{
    PdfBuilder pdf;
    // Differs from kCatalog by /Metadata, the way from the catalog to the XMP packet in object 4.
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>");
    pdf.Object(2, kPages);
    pdf.Object(20, kPage);
    pdf.Object(3, info);
    if (compressed)
        pdf.Stream(4, "/Type /Metadata /Subtype /XML /Filter /FlateDecode", Compressed(xmp));
    else
        pdf.Stream(4, "/Type /Metadata /Subtype /XML", xmp);
    pdf.Table("/Root 1 0 R /Info 3 0 R");
    return pdf.Bytes();
}

TEST(PdfTitle, XmpTitleWhenTheInfoHasNone)
{
    for (const bool compressed : {false, true}) {
        EXPECT_EQ(TitleOf(PdfWithMetadata("<< /Producer (p) >>", kXmp, compressed)), "Fish & Chips \xC3\xA9t\xC3\xA9");
        // An empty title string counts as none, so the XMP title is taken as if /Title were
        // absent.
        EXPECT_EQ(TitleOf(PdfWithMetadata("<< /Title () >>", kXmp, compressed)), "Fish & Chips \xC3\xA9t\xC3\xA9");
        EXPECT_EQ(TitleOf(PdfWithMetadata("<< /Title (Info first) >>", kXmp, compressed)), "Info first");
    }
    std::string noTitle = kXmp;
    // Cuts the whole element, 11 being the length of its closing tag. The creator's item remains
    // and must not be taken for a title.
    noTitle.erase(noTitle.find("<dc:title>"), noTitle.find("</dc:title>") + 11 - noTitle.find("<dc:title>"));
    EXPECT_EQ(TitleOf(PdfWithMetadata("<< >>", noTitle, false)), "");
    std::string emptyItem = kXmp;
    const std::size_t item = emptyItem.find("<rdf:li xml:lang=\"x-default\">");
    // The first item becomes an empty element, 9 being the length of "</rdf:li>". The German item
    // still follows, yet the result is empty: a later language does not stand in for the first.
    emptyItem.replace(item, emptyItem.find("</rdf:li>", item) + 9 - item, "<rdf:li/>");
    EXPECT_EQ(TitleOf(PdfWithMetadata("<< >>", emptyItem, false)), "");
}

TEST(PdfTitle, EncryptedDocumentHasNone)
{
    PdfBuilder pdf;
    pdf.Object(1, kCatalog);
    pdf.Object(2, kPages);
    pdf.Object(20, kPage);
    pdf.Object(3, "<< /Title (\x8F\x12\xA7) >>");
    pdf.Object(4, "<< /Filter /Standard /V 2 /R 3 /O <00> /U <00> /P -4 >>");
    // /Encrypt in the trailer is what marks the document. Its strings are ciphertext, so reading
    // object 3 as usual would give three meaningless characters.
    pdf.Table("/Root 1 0 R /Info 3 0 R /Encrypt 4 0 R");
    EXPECT_EQ(TitleOf(pdf.Bytes()), "");
}

TEST(PdfTitle, NoPdfOrNoFileHasNone)
{
    TestTree dir;
    WriteFile(dir / "text.pdf", "Not a PDF at all, though it names a /Title (x) and a trailer");
    WriteFile(dir / "empty.pdf", "");
    WriteFile(dir / "header.pdf", "%PDF-1.4\n");
    // Has a valid header, a trailer and the start of the object it names, but no body: the search
    // through 200000 useless bytes must end with no title.
    WriteFile(dir / "garbage.pdf", "%PDF-1.4\n" + std::string(200000, '\xFF') + "trailer << /Info 1 0 R >> 1 0 obj");
    // A whole PDF, but its header comes after 2000 blanks, too far in for the file to count as
    // one.
    WriteFile(dir / "late.pdf", std::string(2000, ' ') + PdfWithInfo("<< /Title (Too late) >>"));
    std::filesystem::create_directory(dir / "folder.pdf");
    // Nobody writes to the FIFO, so a plain open for reading would block the test.
    ASSERT_EQ(::mkfifo((dir / "fifo.pdf").c_str(), 0600), 0);
    // missing.pdf is never created; it stands for the absent file.
    for (const char* name : {"text.pdf", "empty.pdf", "header.pdf", "garbage.pdf", "late.pdf", "missing.pdf", "folder.pdf", "fifo.pdf"})
        EXPECT_EQ(PdfTitle(dir / name), "") << name;
}

TEST(PdfTitle, UnreadableFileRaisesNamingIt)
{
    // Root reads the file in spite of its permissions, so no error would come.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    TestTree dir;
    WriteFile(dir / "locked.pdf", PdfWithInfo("<< /Title (Locked) >>"));
    std::filesystem::permissions(dir / "locked.pdf", std::filesystem::perms::none);
    try {
        PdfTitle(dir / "locked.pdf");
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), dir / "locked.pdf");
    }
}

}  // namespace
}  // namespace sitemap
