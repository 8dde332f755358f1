/*
 * Decides whether a logo's bytes are accepted and as which type. Cheap tests come first: the byte
 * count, then the leading bytes, which send the data down the raster or the SVG path. Raster
 * images have their dimensions checked and are then decoded in full; SVG text is walked token by
 * token for outside references before Qt SVG loads it. Each refusal returns its own message, and
 * svgProblem reports success by an empty string.
 */
#include "services/branding/logo_check.h"

#include <QBuffer>
#include <QImageReader>
#include <QSvgRenderer>
#include <QXmlStreamReader>

namespace pacelark {
namespace {

bool startsWith(const QByteArray& bytes, const QByteArray& magic)
{
    return bytes.size() >= magic.size() && bytes.first(magic.size()) == magic;
}

// A reference that stays inside the document: a fragment ("#id") or an embedded image.
bool isLocalReference(QStringView value)
{
    // An empty reference counts as local. Of embedded data only base64 PNG and JPEG pass, so an
    // SVG nested in a data reference is refused.
    const QString v = value.trimmed().toString();
    return v.isEmpty() || v.startsWith(u'#') || v.startsWith(QLatin1String("data:image/png;base64,")) ||
           v.startsWith(QLatin1String("data:image/jpeg;base64,"));
}

// url(...) in a style that points anywhere but a fragment.
bool hasExternalUrl(QStringView text)
{
    qsizetype at = 0;
    while ((at = text.indexOf(QLatin1String("url("), at, Qt::CaseInsensitive)) >= 0) {
        at += 4;
        // Spaces and quotes before the target are skipped, so url('#shade') passes and
        // url(shade.png) does not. Text that ends right after the bracket counts as external.
        while (at < text.size() && (text[at] == u' ' || text[at] == u'\'' || text[at] == u'"'))
            ++at;
        if (at >= text.size() || text[at] != u'#')
            return true;
    }
    return text.contains(QLatin1String("@import"), Qt::CaseInsensitive);
}

// Nothing an SVG names may be fetched: no DTD or entities, no href outside the document, no
// styles that load, no scripts.
std::string svgProblem(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    bool root = true;
    // A parse error ends this loop just as the end of the document does, which is why hasError is
    // asked only afterwards.
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            return "The SVG logo declares entities or a document type; it is refused.";
        // This applies to the text of every element, not just style, so a visible caption
        // containing "@import" is refused as well.
        if (token == QXmlStreamReader::Characters && hasExternalUrl(xml.text()))
            return "The SVG logo's style refers to something outside it; it is refused.";
        if (token != QXmlStreamReader::StartElement)
            continue;
        // Only the first element is held to the name svg; root is cleared after it.
        if (root && xml.name() != QLatin1String("svg"))
            return "The logo is not a PNG, JPEG or SVG image.";
        root = false;
        if (xml.name() == QLatin1String("script") || xml.name() == QLatin1String("foreignObject"))
            return "The SVG logo holds a script or foreign content; it is refused.";
        for (const auto& attribute : xml.attributes()) {
            // name() leaves out the namespace prefix, so xlink:href is tested like a plain href.
            const auto name = attribute.name();
            if ((name == QLatin1String("href")) && !isLocalReference(attribute.value()))
                return "The SVG logo refers to a file or address outside it (" +
                       attribute.value().left(80).toString().toStdString() + "); it is refused.";
            // Every attribute is searched, because fill, filter and similar ones can hold url(...)
            // just as style can.
            if (hasExternalUrl(attribute.value()))
                return "The SVG logo's style refers to something outside it; it is refused.";
        }
    }
    if (xml.hasError() || root)
        return "The SVG logo is not well-formed XML.";
    return {};
}

}  // namespace

const char* logoTypeName(LogoType type)
{
    switch (type) {
    case LogoType::png: return "png";
    case LogoType::jpeg: return "jpeg";
    case LogoType::svg: return "svg";
    }
    // Reached only by a value outside the enumeration.
    return "png";
}

std::variant<CheckedLogo, std::string> checkLogo(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::string("The logo file is empty.");
    // Exactly 262144 bytes still pass; the message shows the limit as 256 KB.
    if (bytes.size() > kMaxLogoBytes)
        return "The logo is larger than " + std::to_string(kMaxLogoBytes / 1024) + " KB; save it smaller.";
    const QSize limit(kMaxLogoSide, kMaxLogoSide);
    const auto tooLarge = [&] {
        return "The logo is larger than " + std::to_string(kMaxLogoSide) + " × " + std::to_string(kMaxLogoSide) +
               " pixels.";
    };
    const bool png = startsWith(bytes, QByteArray("\x89PNG\r\n\x1a\n", 8));
    const bool jpeg = startsWith(bytes, QByteArray("\xff\xd8\xff", 3));
    if (png || jpeg) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, png ? "png" : "jpeg");
        // The reader can usually tell the size without decoding the pixels, so an image of 5000 ×
        // 100 is refused before memory is spent on it. A side of exactly 4096 is allowed.
        const QSize size = reader.size();
        if (!size.isValid() || size.isEmpty())
            return std::string("The logo cannot be read as an image.");
        if (size.width() > limit.width() || size.height() > limit.height())
            return tooLarge();
        // Decoded for good, so that a broken file is refused here and not on a display.
        if (reader.read().isNull())
            return std::string("The logo cannot be read as an image.");
        return CheckedLogo{png ? LogoType::png : LogoType::jpeg, size};
    }
    // Whitespace before the first tag is tolerated. An opening comment or XML declaration says
    // nothing about the kind of document, so the root element is checked later by svgProblem.
    const QByteArray head = bytes.left(512).trimmed();
    if (!head.startsWith("<?xml") && !head.startsWith("<svg") && !head.startsWith("<!--"))
        return std::string("The logo is not a PNG, JPEG or SVG image.");
    // Has to come before the renderer is constructed, since the constructor already loads the
    // document.
    if (const std::string problem = svgProblem(bytes); !problem.empty())
        return problem;
    QSvgRenderer renderer(bytes);
    if (!renderer.isValid())
        return std::string("The SVG logo cannot be drawn.");
    const QSize size = renderer.defaultSize();
    if (size.width() > limit.width() || size.height() > limit.height())
        return tooLarge();
    return CheckedLogo{LogoType::svg, size};
}

}  // namespace pacelark
