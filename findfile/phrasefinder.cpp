#include "findfile/phrasefinder.h"

#include <cstring>

namespace findfile {

namespace {

// Sixteen bytes handled as one value; the compiler maps this to the machine's vector unit.
using Lanes = std::uint8_t __attribute__((vector_size(16)));
constexpr std::size_t kLanes = sizeof(Lanes);

Lanes Splat(std::uint8_t b)
{
    Lanes v;
    for (std::size_t i = 0; i < kLanes; ++i)
        v[i] = b;
    return v;
}

Lanes Load(const std::uint8_t* p)
{
    Lanes v;
    std::memcpy(&v, p, kLanes);
    return v;
}

// Lanes of v equal to a or b: all ones, else zero.
Lanes EqualEither(Lanes v, Lanes a, Lanes b)
{
    return reinterpret_cast<Lanes>(v == a) | reinterpret_cast<Lanes>(v == b);
}

bool AnyLane(Lanes v)
{
    std::uint64_t words[2];
    std::memcpy(words, &v, sizeof words);
    return (words[0] | words[1]) != 0;
}

}  // namespace

PhraseFinder::PhraseFinder(const std::string& phrase, const ByteTable& table, bool wholeWord)
    : bytes_(reinterpret_cast<const std::uint8_t*>(phrase.data())), length_(phrase.size()), table_(table),
      wholeWord_(wholeWord), identity_(&table == &IdentityTable), first_(PreimageOf(bytes_[0], table)),
      last_(PreimageOf(bytes_[length_ - 1], table))
{
}

PhraseFinder::Preimage PhraseFinder::PreimageOf(std::uint8_t folded, const ByteTable& table)
{
    Preimage p;
    for (unsigned b = 0; b < 256; ++b) {
        if (table[b] != folded)
            continue;
        if (p.count < 2)
            p.value[p.count] = static_cast<std::uint8_t>(b);
        ++p.count;
    }
    if (p.count == 1)
        p.value[1] = p.value[0];
    return p;
}

bool PhraseFinder::FindIn(const std::uint8_t* data, std::size_t len, std::size_t limit, std::uint8_t prev) const
{
    if (first_.count == 0 || last_.count == 0)
        return false;  // no raw byte folds to the phrase's ends: it cannot occur
    if (first_.count > 2 || last_.count > 2)
        return FindScalar(data, len, 0, limit, prev);

    // Sixteen candidates at a time: only where both the first and the last byte of the phrase
    // fit is the whole phrase compared.
    const Lanes first0 = Splat(first_.value[0]), first1 = Splat(first_.value[1]);
    const Lanes last0 = Splat(last_.value[0]), last1 = Splat(last_.value[1]);
    const std::uint8_t* lastBytes = data + length_ - 1;
    std::size_t k = 0;
    for (; k + kLanes <= limit; k += kLanes) {
        const Lanes hits =
            EqualEither(Load(data + k), first0, first1) & EqualEither(Load(lastBytes + k), last0, last1);
        if (!AnyLane(hits))
            continue;
        for (std::size_t j = 0; j < kLanes; ++j)
            if (hits[j] && Confirms(data, len, k + j, prev))
                return true;
    }
    return FindScalar(data, len, k, limit, prev);
}

bool PhraseFinder::FindScalar(const std::uint8_t* data, std::size_t len, std::size_t from, std::size_t limit,
                              std::uint8_t prev) const
{
    for (std::size_t k = from; k < limit; ++k)
        if (table_[data[k]] == bytes_[0] && Confirms(data, len, k, prev))
            return true;
    return false;
}

// The whole phrase at k, and the word edges around it when asked.
bool PhraseFinder::Confirms(const std::uint8_t* data, std::size_t len, std::size_t k, std::uint8_t prev) const
{
    if (wholeWord_ && !Delimiters.contains(k == 0 ? prev : data[k - 1]))
        return false;
    if (identity_) {
        if (std::memcmp(data + k, bytes_, length_) != 0)
            return false;
    } else {
        for (std::size_t i = 0; i < length_; ++i)
            if (table_[data[k + i]] != bytes_[i])
                return false;
    }
    if (!wholeWord_)
        return true;
    const std::size_t after = k + length_;
    return after == len || Delimiters.contains(data[after]);
}

}  // namespace findfile
