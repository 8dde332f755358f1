/*
 * Turns the XML text of a workbook's parts into plain structures: sheet list, relationship
 * targets, shared strings, date flags of cell styles and, last, the cells of one sheet. Each
 * reader runs one QXmlStreamReader forward over its text and tests hasError() when the loop ends.
 * Cells hold indexes instead of texts and formats, so strings and styles must be read first and
 * handed to readSheetPart in a SheetContext. Elements are matched by local name, whatever their
 * prefix.
 */
#include "services/spreadsheet/xlsx_parts.h"

#include <QByteArray>
#include <QXmlStreamReader>

#include <cctype>
#include <charconv>

namespace pacelark::spreadsheet::xlsx {
namespace {

// Serial of 1904-01-01 in the 1900 system.
constexpr double k1904Offset = 1462;

// Wraps the view without copying, so the caller's text must outlive the QXmlStreamReader built
// over it.
QByteArray bytesOf(std::string_view xml)
{
    return QByteArray::fromRawData(xml.data(), static_cast<qsizetype>(xml.size()));
}

std::string text(QStringView s)
{
    return s.toString().toStdString();
}

bool isDateFormatId(int id)
{
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

// Reads "B12" into column 2 and row 12; false for anything else.
bool readCellReference(std::string_view ref, std::size_t& row, std::size_t& column)
{
    // Letters count in base 26 with A = 1 and no zero: "AB7" gives 1, then 1 * 26 + 2 = 28, and
    // row 7. A fourth letter is refused, which also keeps the sum from overflowing.
    std::size_t i = 0;
    column = 0;
    while (i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i]))) {
        column = column * 26 + static_cast<std::size_t>(std::toupper(static_cast<unsigned char>(ref[i])) - 'A' + 1);
        if (++i > 3)
            return false;
    }
    if (i == 0 || i == ref.size())
        return false;
    // The digits must run to the end and name a row from 1 up, so "B0", "B1x" and a number too
    // large for size_t fail.
    const auto [end, ec] = std::from_chars(ref.data() + i, ref.data() + ref.size(), row);
    return ec == std::errc() && end == ref.data() + ref.size() && row > 0;
}

// The text of an <si> or <is> element: its <t> and the <t> of its runs, without phonetic runs.
std::string readRichText(QXmlStreamReader& xml, QStringView element)
{
    // Expects the reader on the start tag of `element` and normally leaves it on the end tag, so
    // the caller's loop carries on behind it. Broken XML ends the loop too; the caller's
    // hasError() check then reports it.
    std::string result;
    int phonetic = 0;
    while (xml.readNext() != QXmlStreamReader::Invalid) {
        if (xml.isEndElement() && xml.name() == element)
            break;
        if (xml.isStartElement() && xml.name() == u"rPh")
            ++phonetic;
        else if (xml.isEndElement() && xml.name() == u"rPh")
            --phonetic;
        else if (xml.isStartElement() && xml.name() == u"t" && phonetic == 0)
            result += xml.readElementText().toStdString();
        if (result.size() > kMaxUnpackedBytes)
            break;
    }
    return result;
}

}  // namespace

bool isDateFormatCode(std::string_view code)
{
    bool quoted = false;
    // Only a letter outside quotes, escapes and brackets counts here: "[Red]0.00" is a number,
    // while "d/m/yyyy" is a date at its first character.
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;  // the next character is shown as it is
        } else if (c == '[') {
            // [h], [mm], [ss] are elapsed times; [Red] or [$-409] are not.
            const auto close = code.find(']', i);
            if (close == std::string_view::npos)
                return false;
            const auto inside = code.substr(i + 1, close - i - 1);
            // Empty brackets need their own test, since find_first_not_of gives npos for an empty
            // view as well.
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos)
                return true;
            i = close;
        } else if (std::string_view("dDmMyYhHsS").find(c) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

std::optional<WorkbookPart> readWorkbookPart(std::string_view xmlText)
{
    QXmlStreamReader xml(bytesOf(xmlText));
    WorkbookPart part;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"workbookPr") {
            const auto value = xml.attributes().value(QLatin1String("date1904"));
            part.date1904 = value == u"1" || value == u"true";
        } else if (xml.name() == u"sheet") {
            const auto attributes = xml.attributes();
            QStringView id;
            for (const auto& attribute : attributes)
                if (attribute.name() == u"id")  // r:id, whatever the namespace prefix
                    id = attribute.value();
            part.sheets.push_back({text(attributes.value(QLatin1String("name"))), text(id)});
        }
    }
    // atEnd() is also true after an error, so this check tells a complete part from one that broke
    // off.
    if (xml.hasError())
        return std::nullopt;
    return part;
}

std::optional<std::map<std::string, std::string>> readRelationships(std::string_view xmlText)
{
    QXmlStreamReader xml(bytesOf(xmlText));
    std::map<std::string, std::string> targets;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship")
            targets[text(xml.attributes().value(QLatin1String("Id")))] = text(xml.attributes().value(QLatin1String("Target")));
    }
    if (xml.hasError())
        return std::nullopt;
    return targets;
}

// The position in the result is the index a cell refers to, so an si without text still adds an
// empty string; skipping it would shift all later ones.
std::optional<std::vector<std::string>> readSharedStrings(std::string_view xmlText)
{
    QXmlStreamReader xml(bytesOf(xmlText));
    std::vector<std::string> strings;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
            strings.push_back(readRichText(xml, u"si"));
    }
    if (xml.hasError())
        return std::nullopt;
    return strings;
}

// A numFmt only affects xf elements that come after it. With "d/m/yyyy" under id 164, an xf with
// numFmtId 164 gives true; with no numFmt of their own, id 14 gives true and id 2 false.
std::optional<std::vector<bool>> readDateStyles(std::string_view xmlText)
{
    QXmlStreamReader xml(bytesOf(xmlText));
    std::map<int, bool> customFormats;
    std::vector<bool> styles;
    bool inCellFormats = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"numFmt") {
                customFormats[xml.attributes().value(QLatin1String("numFmtId")).toInt()]
                    = isDateFormatCode(xml.attributes().value(QLatin1String("formatCode")).toString().toStdString());
            } else if (xml.name() == u"cellXfs") {
                // cellStyleXfs holds xf elements too; counting those would shift the positions
                // that a cell's s attribute points to.
                inCellFormats = true;
            } else if (inCellFormats && xml.name() == u"xf") {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                const auto custom = customFormats.find(id);
                styles.push_back(custom != customFormats.end() ? custom->second : isDateFormatId(id));
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") {
            inCellFormats = false;
        }
    }
    if (xml.hasError())
        return std::nullopt;
    return styles;
}

SheetResult readSheetPart(std::string_view xmlText, const SheetContext& context)
{
    QXmlStreamReader xml(bytesOf(xmlText));
    SheetTable table;
    // Number of the current row from 1, or 0 before the first; it places cells that carry no
    // reference.
    std::size_t rowNumber = 0;
    const auto damaged = [] { return SheetFailure{SheetFailure::Kind::damagedWorkbook}; };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row") {
            const auto r = xml.attributes().value(QLatin1String("r"));
            rowNumber = r.isEmpty() ? rowNumber + 1 : r.toULongLong();
            continue;
        }
        if (xml.name() != u"c")
            continue;
        const auto attributes = xml.attributes();
        const std::string type = text(attributes.value(QLatin1String("t")));
        const std::string ref = text(attributes.value(QLatin1String("r")));
        const auto styleIndex = attributes.value(QLatin1String("s")).toULongLong();
        std::size_t row = rowNumber, column = 0;
        if (ref.empty()) {
            column = (row >= 1 && row <= table.rows.size() ? table.rows[row - 1].size() : 0) + 1;
        } else if (!readCellReference(ref, row, column)) {
            return damaged();
        }
        rowNumber = row;
        // The value: <v> (cached for a formula; <f> is never evaluated) or <is> for inline text.
        std::optional<std::string> value;
        while (xml.readNext() != QXmlStreamReader::Invalid) {
            if (xml.isEndElement() && xml.name() == u"c")
                break;
            if (xml.isStartElement() && xml.name() == u"v")
                value = xml.readElementText().toStdString();
            else if (xml.isStartElement() && xml.name() == u"is")
                value = readRichText(xml, u"is");
        }
        if (xml.hasError())
            return damaged();
        // Skipped before the bounds are tested, so styled cells without a value far out neither
        // fail the sheet nor lengthen the table.
        if (!value || value->empty())
            continue;  // formatting only
        if (row == 0)
            return damaged();
        // Tested before the table grows, so a reference to a huge row cannot force a resize beyond
        // kMaxRows.
        if (row > kMaxRows)
            return SheetFailure{SheetFailure::Kind::tooManyRows, row, 0, kMaxRows};
        if (column > kMaxColumns)
            return SheetFailure{SheetFailure::Kind::tooManyColumns, row, column, kMaxColumns};

        Cell cell;
        if (type == "s") {
            // The value is a position in the shared strings: with three strings, 0 to 2 are valid
            // and 3 means a damaged workbook.
            std::size_t index = 0;
            const auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), index);
            if (ec != std::errc() || index >= context.sharedStrings.size())
                return damaged();
            cell = Cell::ofText(context.sharedStrings[index]);
        } else if (type.empty() || type == "n") {
            bool ok = false;
            const double number = QString::fromStdString(*value).toDouble(&ok);
            if (!ok)
                return damaged();
            // A style index past the list, as when there is no styles part, gives a plain number.
            const bool date = styleIndex < context.dateStyles.size() && context.dateStyles[styleIndex];
            // The text stays as the file has it; only the number of a date cell moves to the 1900
            // system, so 100 in a 1904 workbook becomes 1562.
            cell = {date ? Cell::Kind::dateTime : Cell::Kind::number, *value,
                    date && context.date1904 ? number + k1904Offset : number};
        } else if (type == "b") {
            cell = Cell::ofText(*value == "1" ? "TRUE" : "FALSE");
        } else {
            cell = Cell::ofText(*value);  // str (a formula's text), inlineStr, e (an error such as #N/A), d
        }
        if (!isValidUtf8(cell.text))
            return SheetFailure{SheetFailure::Kind::invalidUtf8, row, column};
        // Rows and cells grow on demand and gaps get default cells: C5 in an empty table makes
        // five rows, the last with three cells. A position given twice keeps the later cell.
        if (table.rows.size() < row)
            table.rows.resize(row);
        auto& cells = table.rows[row - 1];
        if (cells.size() < column)
            cells.resize(column);
        cells[column - 1] = std::move(cell);
    }
    if (xml.hasError())
        return damaged();
    // Rows are added only for cells with a value, so a sheet with formatting alone counts as
    // empty.
    if (table.rows.empty())
        return SheetFailure{SheetFailure::Kind::empty};
    return table;
}

}  // namespace pacelark::spreadsheet::xlsx
