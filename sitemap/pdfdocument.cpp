/*
 * Finds the numbered objects of a PDF file through an open descriptor, reading pieces of it as
 * needed. Construction looks for the header, then follows "startxref" and the chain of
 * cross-reference sections, newest first; when that gives no section, a scan of the whole file
 * supplies the trailers. A fetch asks the sections for the object's place, reads it there or out
 * of an object stream, and falls back on the headers the scan found. Reading a stream can need
 * another object for its length, so fetches nest and share a depth count, the last object stream
 * and the scan's results. What cannot be parsed gives a missing value, while a failed read throws
 * FileError.
 */
#include "sitemap/pdfdocument.h"

#include "sitemap/fileerror.h"
#include "sysio/fileio.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <unistd.h>
#include <zlib.h>

namespace sitemap::pdf {

namespace {

using Kind = Object::Kind;

constexpr std::size_t kHeaderWindow = 1024;  // where "%PDF-" may stand
constexpr std::size_t kTail = 64 * 1024;  // where the last "startxref" is looked for
constexpr std::size_t kPiece = 16 * 1024;  // an object's first read
constexpr std::size_t kMaxObject = 1 << 20;  // an object's text before its stream at most
constexpr std::size_t kMaxStream = 4 << 20;  // a stream's stored bytes at most
constexpr std::size_t kMaxDecoded = 4 << 20;  // a stream's decoded bytes at most
constexpr std::size_t kMaxSections = 64;  // trailers chained by /Prev
constexpr std::size_t kMaxSubsections = 1 << 14;  // of one cross-reference table
constexpr std::size_t kTableEntry = 20;  // "0000012345 00000 n\r\n"
constexpr int kMaxDepth = 8;  // fetches inside fetches: reference cycles end here
constexpr std::size_t kScanPiece = 1 << 20;
constexpr std::size_t kScanBack = 64;  // before a piece: an "obj" keyword's header
constexpr std::size_t kScanAhead = 16;  // after it: a keyword that straddles the piece's end
// Bounds the memory of the scan: headers after the first 262144 are not remembered.
constexpr std::size_t kMaxHeaders = 1 << 18;

// Takes null so that the result of Get can be passed straight in. A negative number is refused, as
// the cast would make it a huge offset.
std::optional<std::uint64_t> Offset(const Object* o)
{
    if (!o || !o->Is(Kind::Integer) || o->number < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(o->number);
}

bool IsName(const Object* o, std::string_view name)
{
    return o && o->Is(Kind::Name) && o->text == name;
}

// zlib data inflated, at most kMaxDecoded bytes of it; what came before a damage is kept.
std::optional<std::string> Inflate(std::string_view in)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    // The cast loses nothing: stored bytes come from StreamBytes, which passes at most kMaxStream.
    z.avail_in = static_cast<uInt>(in.size());
    std::string out;
    int result = Z_OK;
    // Input that stops early ends the loop too: with nothing left to read or write, inflate
    // returns Z_BUF_ERROR instead of Z_OK.
    while (result == Z_OK && out.size() < kMaxDecoded) {
        const std::size_t had = out.size();
        out.resize(std::min(kMaxDecoded, had + std::max<std::size_t>(4 * in.size(), 64 * 1024)));
        // Set again in every round, because the resize may have moved the string's memory.
        z.next_out = reinterpret_cast<Bytef*>(out.data() + had);
        z.avail_out = static_cast<uInt>(out.size() - had);
        result = inflate(&z, Z_NO_FLUSH);
        out.resize(out.size() - z.avail_out);
    }
    inflateEnd(&z);
    // Partial output counts as a result. An empty string is one too when the zlib data ended
    // properly.
    if (result != Z_STREAM_END && out.empty())
        return std::nullopt;
    return out;
}

// Rows written with a PNG predictor (cross-reference streams mostly use "up") as their bytes.
std::optional<std::string> Unpredict(std::string_view in, const Object& parameters)
{
    const auto value = [&](std::string_view key, std::int64_t otherwise) {
        const Object* o = parameters.Get(key);
        // A missing value, or one outside 1 to 65535, gives the default. The limit also keeps the
        // products below within 64 bits.
        return o && o->Is(Kind::Integer) && o->number > 0 && o->number < 1 << 16 ? o->number : otherwise;
    };
    const std::int64_t predictor = value("Predictor", 1);
    if (predictor == 1)
        return std::string(in);
    if (predictor < 10)
        return std::nullopt;  // TIFF's, never seen on a stream this reading needs
    // For Columns 5 with the default one colour of 8 bits, step is 1 and width is (5 * 8 + 7) / 8
    // = 5, so a stored row takes 6 bytes with its leading filter byte. Partly filled bytes round
    // up, so width is at least 1.
    const std::int64_t bits = value("Colors", 1) * value("BitsPerComponent", 8);
    const auto step = static_cast<std::size_t>(std::max<std::int64_t>(1, bits / 8));
    const auto width = static_cast<std::size_t>((value("Columns", 1) * bits + 7) / 8);
    if (width > kMaxDecoded)
        return std::nullopt;
    std::string out;
    // The first row has none above it and is predicted from zeros.
    std::string above(width, '\0');
    // A last row that is cut short is dropped.
    for (std::size_t at = 0; at + 1 + width <= in.size(); at += 1 + width) {
        const std::string_view row = in.substr(at + 1, width);
        std::string line(width, '\0');
        for (std::size_t i = 0; i < width; ++i) {
            const int left = i >= step ? static_cast<unsigned char>(line[i - step]) : 0;
            const int up = static_cast<unsigned char>(above[i]);
            const int upLeft = i >= step ? static_cast<unsigned char>(above[i - step]) : 0;
            int guess = 0;
            // The row's own first byte chooses the method; a predictor of 10 or more just says
            // that rows carry such a byte.
            switch (in[at]) {
            case 0: break;
            case 1: guess = left; break;
            case 2: guess = up; break;
            case 3: guess = (left + up) / 2; break;
            case 4: {
                // The Paeth choice: the neighbour nearest to left + up - upLeft, ties going to
                // left, then up. With left 10, up 20 and upLeft 12, p is 18, the distances are 8,
                // 2 and 6, and up is taken.
                const int p = left + up - upLeft;
                const int pl = std::abs(p - left), pu = std::abs(p - up), pul = std::abs(p - upLeft);
                guess = pl <= pu && pl <= pul ? left : pu <= pul ? up : upLeft;
                break;
            }
            default: return std::nullopt;
            }
            // The sum wraps at 256 as the format wants: 250 + 10 gives 4.
            line[i] = static_cast<char>(static_cast<unsigned char>(row[i]) + guess);
        }
        out += line;
        above = std::move(line);
    }
    return out;
}

// A stream's stored bytes decoded by its filter: none, or Flate (a one-filter list too).
std::optional<std::string> Decode(const Object& dictionary, std::string stored)
{
    const Object* filter = dictionary.Get("Filter");
    const Object* parameters = dictionary.Get("DecodeParms");
    // An empty list means no filter. A longer one stays an array, fails the name test below and
    // gives nothing.
    if (filter && filter->Is(Kind::Array) && filter->items.size() <= 1) {
        filter = filter->items.empty() ? nullptr : &filter->items[0];
        parameters = parameters && parameters->Is(Kind::Array) && !parameters->items.empty() ? &parameters->items[0] : parameters;
    }
    if (!filter || filter->Is(Kind::Null))
        return stored;
    if (!IsName(filter, "FlateDecode") && !IsName(filter, "Fl"))
        return std::nullopt;
    std::optional<std::string> inflated = Inflate(stored);
    if (!inflated || !parameters || !parameters->Is(Kind::Dictionary))
        return inflated;
    return Unpredict(*inflated, *parameters);
}

// Whether the bytes at "obj" end a header "N G obj": where its N starts, and N.
std::optional<std::pair<std::int64_t, std::size_t>> HeaderBefore(std::string_view bytes, std::size_t obj)
{
    // "obj" must end the word, so "object" is refused while "obj<<" passes.
    if (obj + 3 < bytes.size() && IsRegularCharacter(bytes[obj + 3]))
        return std::nullopt;
    std::size_t at = obj;
    const auto skip = [&](auto test) {
        const std::size_t end = at;
        while (at > 0 && test(bytes[at - 1]))
            --at;
        return end - at;
    };
    // Walks backwards over "12 0 obj": blanks, the generation 0, blanks, and then the number 12.
    // "endobj" drops out at the first step, having no blank before its "obj".
    if (skip(IsWhiteSpace) == 0 || skip(IsDigit) == 0 || skip(IsWhiteSpace) == 0)
        return std::nullopt;
    const std::size_t numberEnd = at;
    // The number must have a byte before it that ends another word. At the very start of the bytes
    // this cannot be told, and its first digits could be cut off, so that is refused as well.
    if (skip(IsDigit) == 0 || at == 0 || IsRegularCharacter(bytes[at - 1]))
        return std::nullopt;
    return std::pair{DigitsValue(bytes.substr(at, numberEnd - at)), at};
}

}  // namespace

// Where the cross-reference puts an object. Unknown means that no section asked so far has an
// entry, so the search goes on to older ones; Free is an answer and ends it.
struct Document::Location {
    enum class Kind { Unknown, Free, InFile, InStream } kind = Kind::Unknown;
    std::uint64_t at = 0;  // the offset in the file, or the object stream's number
};

// One section of the cross-reference: a table with its trailer, or a stream with its
// dictionary. A trailer found by the scan has neither table nor rows.
struct Document::Section {
    Object dictionary;
    // Its presence tells a table from a stream. Table entries stay in the file and are read when
    // an object is looked up.
    std::optional<std::uint64_t> table;  // after its "xref"
    // The decoded entries of all subsections, one after another without gaps.
    std::string rows;
    // The bytes each of an entry's three fields takes; their sum is the length of an entry.
    std::array<std::size_t, 3> widths{};
    std::vector<std::pair<std::int64_t, std::int64_t>> subsections;  // first number, count
};

Document::Document(int fd, std::uint64_t size, std::string path) : fd_(fd), size_(size), path_(std::move(path))
{
    isPdf_ = Read(0, kHeaderWindow).find("%PDF-") != std::string::npos;
    if (!isPdf_)
        return;
    const std::uint64_t tailStart = size_ > kTail ? size_ - kTail : 0;
    const std::string tail = Read(tailStart, kTail);
    // The last one counts, because an update of a PDF is appended with its own "startxref". The 9
    // is the length of that word.
    if (const std::size_t at = tail.rfind("startxref"); at != std::string::npos) {
        Parser parser(tail, at + 9);
        const Object start = parser.Next();
        if (const std::optional<std::uint64_t> offset = Offset(&start))
            ReadSections(*offset);
    }
    // The scan stands in when not one section could be read; a chain that breaks later keeps the
    // sections it has.
    if (sections_.empty())
        ReadLastTrailer();
}

// Defined here because sections_ holds Section objects, and Section is complete just in this file.
Document::~Document() = default;

std::string Document::Read(std::uint64_t offset, std::size_t size) const
{
    // Also keeps the subtraction below from wrapping for an offset past the end.
    if (offset >= size_)
        return {};
    std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - offset)), '\0');
    // Fewer bytes when the file got shorter since it was opened.
    const ssize_t got = sysio::ReadUpTo(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (got < 0)
        throw FileError("Cannot read", path_, errno);
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

// Sections stand newest first, so an update's value hides an older one. The pointer leads into
// sections_ and holds as long as that is not changed.
const Object* Document::Trailer(std::string_view key) const
{
    for (const Section& section : sections_)
        if (const Object* value = section.dictionary.Get(key))
            return value;
    return nullptr;
}

void Document::ReadSections(std::uint64_t start)
{
    std::vector<std::uint64_t> seen;
    for (std::optional<std::uint64_t> next = start; next && sections_.size() < kMaxSections;) {
        // Ends a /Prev chain that loops, such as 500 to 100 and back to 500.
        if (std::find(seen.begin(), seen.end(), *next) != seen.end())
            break;
        seen.push_back(*next);
        std::optional<Section> section = ReadSection(*next);
        if (!section)
            break;
        // Both offsets must be taken from the dictionary before the section is moved into
        // sections_.
        next = Offset(section->dictionary.Get("Prev"));
        // A file that old readers can read too names its stream of compressed objects here.
        const std::optional<std::uint64_t> hidden = section->table ? Offset(section->dictionary.Get("XRefStm")) : std::nullopt;
        sections_.push_back(std::move(*section));
        if (hidden)
            if (std::optional<Section> stream = ReadSection(*hidden); stream && !stream->table)
                sections_.push_back(std::move(*stream));
    }
}

std::optional<Document::Section> Document::ReadSection(std::uint64_t offset)
{
    Section section;
    const std::string start = Read(offset, 64);
    if (Parser parser(start); parser.Take("xref")) {
        section.table = offset + parser.Position();
        // No subsection holds number -1, so the walk passes them all, leaves the null entry alone
        // and returns the place where "trailer" must stand.
        const std::string end = Read(WalkTable(*section.table, -1, nullptr), kPiece);
        Parser trailer(end);
        if (!trailer.Take("trailer"))
            return std::nullopt;
        section.dictionary = trailer.Next();
        return section.dictionary.Is(Kind::Dictionary) ? std::optional(std::move(section)) : std::nullopt;
    }
    // The -1 accepts an object of any number: the chain gives an offset and no number to check.
    Indirect stream = ReadAt(offset, -1);
    if (!stream.stream || !IsName(stream.value.Get("Type"), "XRef"))
        return std::nullopt;
    const Object* widths = stream.value.Get("W");
    if (!widths || !widths->Is(Kind::Array) || widths->items.size() != 3)
        return std::nullopt;
    for (std::size_t i = 0; i < 3; ++i) {
        const Object& w = widths->items[i];
        // More than 8 bytes would not fit the 64-bit value in which Locate gathers a field.
        if (!w.Is(Kind::Integer) || w.number < 0 || w.number > 8)
            return std::nullopt;
        section.widths[i] = static_cast<std::size_t>(w.number);
    }
    const Object* index = stream.value.Get("Index");
    const Object* count = stream.value.Get("Size");
    if (index && index->Is(Kind::Array)) {
        // Pairs of first number and count: [0 3 10 2] covers objects 0 to 2 and 10 to 11. An odd
        // item at the end is ignored. Without /Index there is one run from 0 with /Size entries.
        for (std::size_t i = 0; i + 1 < index->items.size(); i += 2)
            section.subsections.emplace_back(index->items[i].number, index->items[i + 1].number);
    } else if (count && count->Is(Kind::Integer)) {
        section.subsections.emplace_back(0, count->number);
    }
    // The limit is for the rows of all sections together, since they stay in memory as long as the
    // document.
    if (rowsHeld_ + stream.stream->size() > kMaxDecoded)
        return std::nullopt;
    rowsHeld_ += stream.stream->size();
    section.rows = std::move(*stream.stream);
    section.dictionary = std::move(stream.value);
    return section;
}

// Makes up to two sections from what the scan found: the last trailer and the last cross-reference
// stream. The trailer's section has no entries, so Locate learns nothing from it and Fetch turns
// to the scanned headers.
void Document::ReadLastTrailer()
{
    Scan();
    std::vector<std::pair<std::uint64_t, Section>> found;
    if (lastTrailer_) {
        const std::string bytes = Read(*lastTrailer_ + 7, kPiece);
        Section section;
        section.dictionary = Parser(bytes).Next();
        if (section.dictionary.Is(Kind::Dictionary))
            found.emplace_back(*lastTrailer_, std::move(section));
    }
    if (lastXrefType_) {
        // The stream whose header comes last before its "/Type /XRef".
        std::optional<std::uint64_t> header;
        for (const auto& [number, offset] : headers_)
            if (offset < *lastXrefType_ && (!header || offset > *header))
                header = offset;
        if (header)
            if (std::optional<Section> section = ReadSection(*header))
                found.emplace_back(*header, std::move(*section));
    }
    // The one later in the file goes first, as the newer, so that its keys win in Trailer.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [offset, section] : found)
        sections_.push_back(std::move(section));
}

// Walks a table's subsections from at. With a number it fills entry from that object's line, or
// leaves it as it was when there is no well-formed one; with -1 it serves to find the table's end,
// which is where two integers no longer follow.
std::uint64_t Document::WalkTable(std::uint64_t at, std::int64_t number, Location* entry) const
{
    for (std::size_t subsection = 0; subsection < kMaxSubsections; ++subsection) {
        const std::string head = Read(at, 64);
        Parser parser(head);
        const Object first = parser.Next();
        const Object count = parser.Next();
        if (!first.Is(Kind::Integer) || !count.Is(Kind::Integer) || first.number < 0 || count.number < 0)
            return at;
        const std::uint64_t entries = at + parser.SkipBlanks();
        if (number >= first.number && number < first.number + count.number) {
            // Entries have a fixed length, so one read is enough: in a subsection starting at 10,
            // object 12 is row 2, 40 bytes after the first entry.
            const auto row = static_cast<std::uint64_t>(number - first.number);
            const std::string line = Read(entries + row * kTableEntry, kTableEntry);
            Parser fields(line);
            const Object offset = fields.Next();
            const Object generation = fields.Next();
            const Object use = fields.Next();
            if (offset.Is(Kind::Integer) && generation.Is(Kind::Integer) && use.Is(Kind::Keyword) &&
                (use.text == "n" || use.text == "f"))
                *entry = {use.text == "n" ? Location::Kind::InFile : Location::Kind::Free,
                          static_cast<std::uint64_t>(offset.number)};
            return at;
        }
        at = entries + static_cast<std::uint64_t>(count.number) * kTableEntry;
    }
    return at;
}

// The first section with an entry for the object decides, so an update that frees an object hides
// its older place.
Document::Location Document::Locate(std::int64_t number) const
{
    for (const Section& section : sections_) {
        Location found;
        if (section.table) {
            WalkTable(*section.table, number, &found);
        } else {
            const std::size_t width = section.widths[0] + section.widths[1] + section.widths[2];
            std::uint64_t rowsBefore = 0;
            for (const auto& [first, count] : section.subsections) {
                if (number >= first && number < first + count && width > 0) {
                    // With widths 1, 2 and 1 an entry takes 4 bytes. If 5 rows come before a
                    // subsection starting at 10, object 12 lies at (5 + 2) * 4 = 28.
                    const std::uint64_t at = (rowsBefore + static_cast<std::uint64_t>(number - first)) * width;
                    // An entry beyond the rows held leaves the place unknown, and the next section
                    // is asked.
                    if (at + width > section.rows.size())
                        break;
                    // Fields are stored with the high byte first: the bytes 0x01 0x2C give 300.
                    std::array<std::uint64_t, 3> fields{};
                    std::size_t byte = at;
                    for (std::size_t f = 0; f < 3; ++f)
                        for (std::size_t i = 0; i < section.widths[f]; ++i)
                            fields[f] = fields[f] << 8 | static_cast<unsigned char>(section.rows[byte++]);
                    // A type field of width 0 stands for type 1, an object in the file. Types
                    // other than 1 and 2 count as free.
                    const std::uint64_t type = section.widths[0] == 0 ? 1 : fields[0];
                    found = {type == 1 ? Location::Kind::InFile : type == 2 ? Location::Kind::InStream : Location::Kind::Free,
                             fields[1]};
                    break;
                }
                rowsBefore += static_cast<std::uint64_t>(std::max<std::int64_t>(count, 0));
            }
        }
        if (found.kind != Location::Kind::Unknown)
            return found;
    }
    return {};
}

// Follows a reference to a reference for at most kMaxDepth hops; one that is still a reference
// then gives an empty object. Anything else comes back as a copy.
Object Document::Resolve(const Object& object)
{
    Object resolved = object;
    for (int hop = 0; hop < kMaxDepth && resolved.Is(Kind::Reference); ++hop)
        resolved = Fetch(resolved.number).value;
    return resolved.Is(Kind::Reference) ? Object{} : resolved;
}

Indirect Document::Fetch(std::int64_t number)
{
    // Reading a stream resolves its /Length, which can fetch again. A stream whose /Length refers
    // to itself would go round without end; here the innermost fetch gives nothing, and
    // StreamBytes looks for "endstream" instead.
    if (depth_ >= kMaxDepth || number < 0)
        return {};
    ++depth_;
    const Location location = Locate(number);
    Indirect found;
    if (location.kind == Location::Kind::InFile)
        found = ReadAt(location.at, number);
    else if (location.kind == Location::Kind::InStream)
        found = FromObjectStream(static_cast<std::int64_t>(location.at), number);
    // Offsets gone wrong, or an object the cross-reference forgot: its header in the file.
    if (found.value.Is(Kind::Missing) && location.kind != Location::Kind::Free)
        if (const std::optional<std::uint64_t> header = FoundHeader(number))
            found = ReadAt(*header, number);
    --depth_;
    return found;
}

Indirect Document::ReadAt(std::uint64_t offset, std::int64_t number)
{
    // Reads 16 KiB, then 64 KiB, 256 KiB and 1 MiB, parsing from the start each time, because a
    // value cut by the piece's end can look complete.
    for (std::size_t piece = kPiece;; piece *= 4) {
        const std::string bytes = Read(offset, piece);
        Parser parser(bytes);
        std::int64_t header = -1;
        // A different number means that the offset is wrong. The missing value returned makes
        // Fetch look for the object's header.
        if (!parser.ObjectHeader(header) || (number >= 0 && header != number))
            return {};
        Indirect found{parser.Next(), std::nullopt};
        // An object longer than the piece is read again whole, up to kMaxObject.
        if (parser.SkipBlanks() + 16 > bytes.size() && bytes.size() == piece && piece < kMaxObject)
            continue;
        if (found.value.Is(Kind::Dictionary) && parser.Take("stream")) {
            std::size_t start = parser.Position();
            // The line end after "stream", CR LF or LF, is no part of the data.
            if (start < bytes.size() && bytes[start] == '\r')
                ++start;
            if (start < bytes.size() && bytes[start] == '\n')
                ++start;
            found.stream = StreamBytes(found.value, offset + start);
        }
        return found;
    }
}

// Tries /Length first, since the data may itself hold the word "endstream", where a search would
// stop too early. The length is believed when that keyword follows it.
std::optional<std::string> Document::StreamBytes(const Object& dictionary, std::uint64_t start)
{
    const Object length = Resolve(dictionary.Get("Length") ? *dictionary.Get("Length") : Object{});
    if (length.Is(Kind::Integer) && length.number >= 0 && static_cast<std::size_t>(length.number) <= kMaxStream) {
        const auto size = static_cast<std::size_t>(length.number);
        // The extra 32 bytes are for the line end and the keyword after the data.
        std::string stored = Read(start, size + 32);
        if (stored.size() >= size && Parser(stored, size).Take("endstream")) {
            stored.resize(size);
            return Decode(dictionary, std::move(stored));
        }
    }
    // No length, or one that does not end at "endstream": the stream ends where that stands.
    std::string stored = Read(start, kMaxStream);
    std::size_t end = stored.find("endstream");
    if (end == std::string::npos)
        return std::nullopt;
    // Takes off one line end, CR LF, LF or CR, which belongs to the keyword; further ones stay as
    // data.
    if (end > 0 && stored[end - 1] == '\n')
        --end;
    if (end > 0 && stored[end - 1] == '\r')
        --end;
    stored.resize(end);
    return Decode(dictionary, std::move(stored));
}

Indirect Document::FromObjectStream(std::int64_t stream, std::int64_t number)
{
    // Objects wanted together often share a stream, so the last one is kept decoded. The number is
    // set after the fetch, because a nested fetch may replace both members on the way.
    if (stream != lastStreamNumber_) {
        lastStream_ = Fetch(stream);
        lastStreamNumber_ = stream;
    }
    const Object* count = lastStream_.value.Get("N");
    const Object* first = lastStream_.value.Get("First");
    if (!lastStream_.stream || !count || !first || !first->Is(Kind::Integer) || first->number < 0)
        return {};
    // A view into lastStream_: no fetch may come between here and the last use, as it could
    // replace the stream.
    const std::string_view bytes = *lastStream_.stream;
    // The stream starts with pairs of object number and offset after /First.
    Parser pairs(bytes);
    // A count that is too large does no harm, as the loop ends at the first pair that is not two
    // integers. With /First 20 and the pairs "11 0 12 35", object 12 starts at 55.
    for (std::int64_t i = 0; i < count->number; ++i) {
        const Object objectNumber = pairs.Next();
        const Object offset = pairs.Next();
        if (!objectNumber.Is(Kind::Integer) || !offset.Is(Kind::Integer) || offset.number < 0)
            break;
        const auto at = static_cast<std::uint64_t>(first->number) + static_cast<std::uint64_t>(offset.number);
        // An object in such a stream has no "N G obj" header and cannot be a stream, so its bare
        // value is parsed.
        if (objectNumber.number == number && at < bytes.size())
            return {Parser(bytes, static_cast<std::size_t>(at)).Next(), std::nullopt};
    }
    return {};
}

std::optional<std::uint64_t> Document::FoundHeader(std::int64_t number)
{
    Scan();
    // Searched from the back, because an updated copy of an object is appended after the old one.
    for (auto it = headers_.rbegin(); it != headers_.rend(); ++it)
        if (it->first == number)
            return it->second;
    return std::nullopt;
}

// Goes through the whole file once, on first need, and fills headers_, lastTrailer_ and
// lastXrefType_. Hits come in file order, so the last assignment is the last in the file.
void Document::Scan()
{
    if (scanned_)
        return;
    scanned_ = true;
    for (std::uint64_t piece = 0; piece < size_; piece += kScanPiece) {
        // The second piece is read from 1048576 - 64 = 1048512, and own is 64: hits count from
        // there, while the bytes before it let HeaderBefore see a header that began in the first
        // piece.
        const std::uint64_t from = piece > kScanBack ? piece - kScanBack : 0;
        const std::string bytes = Read(from, static_cast<std::size_t>(piece - from) + kScanPiece + kScanAhead);
        const auto own = static_cast<std::size_t>(piece - from);
        const std::size_t ownEnd = std::min(bytes.size(), own + kScanPiece);
        // Each hit counted in the piece its first byte belongs to.
        const auto each = [&](std::string_view word, auto take) {
            // The test also ends the loop when nothing is found, npos being larger than any
            // ownEnd.
            for (std::size_t at = bytes.find(word, own); at < ownEnd; at = bytes.find(word, at + 1))
                take(at);
        };
        each("obj", [&](std::size_t at) {
            if (const auto header = HeaderBefore(bytes, at); header && headers_.size() < kMaxHeaders)
                headers_.emplace_back(header->first, from + header->second);
        });
        each("trailer", [&](std::size_t at) {
            if (at > 0 && !IsRegularCharacter(bytes[at - 1]))
                lastTrailer_ = from + at;
        });
        each("/XRef", [&](std::size_t at) {
            // Keeps out longer names such as "/XRefStm", which a trailer may hold.
            if (at + 5 >= bytes.size() || !IsRegularCharacter(bytes[at + 5]))
                lastXrefType_ = from + at;
        });
    }
}

}  // namespace sitemap::pdf
