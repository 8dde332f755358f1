/*
 * Opens the zip bytes of a workbook and follows its parts to one sheet's cells or to the list of
 * sheet names. Both entry points go through Archive::open and openWorkbook; readWorkbook then
 * resolves the chosen sheet's relationship, loads shared strings and styles, and hands the lot to
 * xlsx::readSheetPart. Failures travel as SheetFailure values in variants, and the first one ends
 * the read. One Archive serves a whole call, so its count of unpacked bytes covers all parts read
 * in it.
 */
#include "services/spreadsheet/xlsx_reader.h"

#include "services/spreadsheet/xlsx_parts.h"

#include <zip.h>

#include <memory>

namespace pacelark::spreadsheet {
namespace {

using Failure = SheetFailure::Kind;

// The archive is only read, so it is dropped without writing; this also releases its source.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// An archive opened over bytes the caller keeps, and what has been unpacked from it so far.
class Archive {
public:
    static std::variant<Archive, SheetFailure> open(std::string_view bytes)
    {
        if (bytes.size() > kMaxFileBytes)
            return SheetFailure{Failure::tooLarge, 0, 0, kMaxFileBytes};
        if (!looksLikeZip(bytes))
            return SheetFailure{Failure::notAWorkbook};
        zip_error_t error;
        zip_error_init(&error);
        // The 0 leaves the buffer with the caller: libzip neither copies nor frees it, so `bytes`
        // must outlive the Archive.
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        zip_error_fini(&error);
        if (!source)
            throw std::bad_alloc();
        zip_error_init(&error);
        zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        zip_error_fini(&error);
        if (!archive) {
            // After a failed open the source still belongs to this function; after a successful
            // one the archive owns it.
            zip_source_free(source);
            return SheetFailure{Failure::notAWorkbook};
        }
        return Archive(archive);
    }

    // The part's bytes; nothing when it is missing. Reads at most what is left of the bound.
    std::variant<std::optional<std::string>, SheetFailure> read(const std::string& name)
    {
        const zip_int64_t index = zip_name_locate(archive_.get(), name.c_str(), 0);
        if (index < 0)
            return std::optional<std::string>();
        std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive_.get(), static_cast<zip_uint64_t>(index), 0));
        if (!file)
            return SheetFailure{Failure::damagedWorkbook};
        std::string content;
        char buffer[64 * 1024];
        for (;;) {
            const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
            if (got < 0)
                return SheetFailure{Failure::damagedWorkbook};
            if (got == 0)
                break;
            // Counts the bytes really unpacked, not the size the entry states, and stops before
            // appending the block that goes over the bound. unpacked_ is not reset between parts,
            // so several middling parts can reach the limit just as one huge part does.
            unpacked_ += static_cast<std::size_t>(got);
            if (unpacked_ > kMaxUnpackedBytes)
                return SheetFailure{Failure::unpackedTooLarge, 0, 0, kMaxUnpackedBytes};
            content.append(buffer, static_cast<std::size_t>(got));
        }
        return std::optional<std::string>(std::move(content));
    }

private:
    explicit Archive(zip_t* archive) : archive_(archive) {}
    std::unique_ptr<zip_t, ArchiveCloser> archive_;
    std::size_t unpacked_ = 0;
};

// A relationship's target as a name inside the archive.
std::string partName(const std::string& target)
{
    // "/xl/worksheets/sheet1.xml" just loses its slash, since names in the archive have none in
    // front; "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
    if (target.starts_with('/'))
        return target.substr(1);
    return "xl/" + target;
}

struct OpenedWorkbook {
    xlsx::WorkbookPart workbook;
    std::map<std::string, std::string> relationships;
};

// A zip that lacks either of these two parts is taken for some other kind of file, hence
// notAWorkbook; parts that are present but not well-formed mean damage. On success the sheet list
// is not empty, which readWorkbook relies on when it takes front().
std::variant<OpenedWorkbook, SheetFailure> openWorkbook(Archive& archive)
{
    auto workbookText = archive.read("xl/workbook.xml");
    if (auto* failure = std::get_if<SheetFailure>(&workbookText))
        return *failure;
    auto relsText = archive.read("xl/_rels/workbook.xml.rels");
    if (auto* failure = std::get_if<SheetFailure>(&relsText))
        return *failure;
    const auto& workbookXml = std::get<0>(workbookText);
    const auto& relsXml = std::get<0>(relsText);
    if (!workbookXml || !relsXml)
        return SheetFailure{Failure::notAWorkbook};
    auto workbook = xlsx::readWorkbookPart(*workbookXml);
    auto relationships = xlsx::readRelationships(*relsXml);
    if (!workbook || !relationships)
        return SheetFailure{Failure::damagedWorkbook};
    if (workbook->sheets.empty())
        return SheetFailure{Failure::empty};
    return OpenedWorkbook{std::move(*workbook), std::move(*relationships)};
}

// An optional part read whole and parsed; a missing part gives the empty value.
template <typename T, typename Parse>
std::variant<T, SheetFailure> optionalPart(Archive& archive, const std::string& name, Parse parse)
{
    auto text = archive.read(name);
    if (auto* failure = std::get_if<SheetFailure>(&text))
        return *failure;
    // Without shared strings, a cell that refers to one fails later in readSheetPart; without
    // styles, numeric cells stay plain numbers.
    if (!std::get<0>(text))
        return T{};
    auto parsed = parse(*std::get<0>(text));
    if (!parsed)
        return SheetFailure{Failure::damagedWorkbook};
    return std::move(*parsed);
}

}  // namespace

bool looksLikeZip(std::string_view bytes)
{
    // The signature of a zip's first entry; an archive with no entries starts differently and is
    // refused.
    return bytes.starts_with(std::string_view("PK\x03\x04", 4));
}

// Unpacks just the workbook part and its relationships, so no sheet is parsed.
std::variant<std::vector<std::string>, SheetFailure> workbookSheetNames(std::string_view bytes)
{
    auto opened = Archive::open(bytes);
    if (auto* failure = std::get_if<SheetFailure>(&opened))
        return *failure;
    auto workbook = openWorkbook(std::get<Archive>(opened));
    if (auto* failure = std::get_if<SheetFailure>(&workbook))
        return *failure;
    std::vector<std::string> names;
    for (const auto& sheet : std::get<OpenedWorkbook>(workbook).workbook.sheets)
        names.push_back(sheet.name);
    return names;
}

SheetResult readWorkbook(std::string_view bytes, const std::optional<std::string>& sheet)
{
    auto opened = Archive::open(bytes);
    if (auto* failure = std::get_if<SheetFailure>(&opened))
        return *failure;
    Archive& archive = std::get<Archive>(opened);
    auto openedWorkbook = openWorkbook(archive);
    if (auto* failure = std::get_if<SheetFailure>(&openedWorkbook))
        return *failure;
    // `entry` and `target` below point into openedWorkbook, which has to stay alive until the
    // sheet part is read.
    const auto& [workbook, relationships] = std::get<OpenedWorkbook>(openedWorkbook);

    const xlsx::SheetEntry* entry = &workbook.sheets.front();
    if (sheet) {
        entry = nullptr;
        // Names must match exactly, including case; of several equal ones the last is taken.
        for (const auto& candidate : workbook.sheets)
            if (candidate.name == *sheet)
                entry = &candidate;
        if (!entry)
            return SheetFailure{Failure::sheetNotFound, 0, 0, 0, *sheet};
    }
    const auto target = relationships.find(entry->relationId);
    if (target == relationships.end())
        return SheetFailure{Failure::damagedWorkbook};

    xlsx::SheetContext context;
    context.date1904 = workbook.date1904;
    auto strings = optionalPart<std::vector<std::string>>(archive, "xl/sharedStrings.xml", xlsx::readSharedStrings);
    if (auto* failure = std::get_if<SheetFailure>(&strings))
        return *failure;
    context.sharedStrings = std::move(std::get<0>(strings));
    auto styles = optionalPart<std::vector<bool>>(archive, "xl/styles.xml", xlsx::readDateStyles);
    if (auto* failure = std::get_if<SheetFailure>(&styles))
        return *failure;
    context.dateStyles = std::move(std::get<0>(styles));

    auto sheetText = archive.read(partName(target->second));
    if (auto* failure = std::get_if<SheetFailure>(&sheetText))
        return *failure;
    // Unlike the optional parts, a sheet that the workbook lists but the archive lacks counts as
    // damage.
    if (!std::get<0>(sheetText))
        return SheetFailure{Failure::damagedWorkbook};
    return xlsx::readSheetPart(*std::get<0>(sheetText), context);
}

}  // namespace pacelark::spreadsheet
