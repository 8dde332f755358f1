/*
 * Builds zip files in memory, and the parts of a minimal spreadsheet workbook to go in them.
 * workbookParts returns name and content pairs in the form makeZip takes, so a test can alter or
 * drop a part before packing.
 */
#include "support/zip_maker.h"

#include <zip.h>

#include <stdexcept>

namespace pacelark::testing {

std::string makeZip(const std::vector<std::pair<std::string, std::string>>& parts)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot make a zip");
    // The archive takes over the source and releases it on zip_close. This extra reference keeps
    // the buffer alive for reading back, until zip_source_free below.
    zip_source_keep(buffer);
    for (const auto& [name, content] : parts) {
        // The 0 tells libzip not to free the data. It does not copy it either and reads it only in
        // zip_close, so the loop must bind to the caller's strings by reference.
        zip_source_t* part = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (zip_file_add(archive, name.c_str(), part, ZIP_FL_ENC_UTF_8) < 0)
            throw std::runtime_error("cannot add to a zip");
    }
    // The entries are written into the buffer here, so it can be read only after this succeeds.
    if (zip_close(archive) != 0)
        throw std::runtime_error("cannot close a zip");
    std::string bytes;
    zip_source_open(buffer);
    // Seeks to the end to learn the size, then back to read it all.
    zip_source_seek(buffer, 0, SEEK_END);
    bytes.resize(static_cast<std::size_t>(zip_source_tell(buffer)));
    zip_source_seek(buffer, 0, SEEK_SET);
    zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

// The three strings go in as raw XML: rows, shared string items and xf elements, already escaped
// by the caller. A cell's style index counts from 0 through the xf elements in cellFormats, and
// one with numFmtId 164 gets the duration format.
std::vector<std::pair<std::string, std::string>> workbookParts(const std::string& sheetData,
                                                               const std::string& sharedStrings,
                                                               const std::string& cellFormats, bool date1904)
{
    const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    // rId1 ties the sheet to its relationship, whose target is relative to xl/ and so names the
    // last part; these must change together.
    return {
        {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?><workbook " + ns
             + " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             + (date1904 ? "<workbookPr date1904=\"1\"/>" : "")
             + "<sheets><sheet name=\"Programme\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst " + ns + ">" + sharedStrings + "</sst>"},
        {"xl/styles.xml", "<?xml version=\"1.0\"?><styleSheet " + ns
                              + "><numFmts><numFmt numFmtId=\"164\" formatCode=\"[h]:mm:ss\"/></numFmts><cellXfs>"
                              + cellFormats + "</cellXfs></styleSheet>"},
        {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?><worksheet " + ns + "><sheetData>" + sheetData
                                         + "</sheetData></worksheet>"},
    };
}

}  // namespace pacelark::testing
