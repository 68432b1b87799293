/*
 * Reads page boxes from finished PDFs and draws stamp pages over chosen body pages. Both entry
 * points parse with open() and turn qpdf's exceptions into an error text in their result, so none
 * of those escape to the caller. In overlay() each stamp page becomes a form XObject that is
 * copied into the body document, named in the page's resources and drawn after the page's own
 * content. The document is written out only once every stamp is placed, so a failure on one page
 * yields no PDF.
 */
#include "PdfOverlay.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace PdfOverlay {

namespace {

// QPDF reads from the caller's buffer without copying it, so the bytes must outlive the document.
void open(QPDF& pdf, const char* description, const QByteArray& bytes)
{
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile(description, bytes.constData(), size_t(bytes.size()));
}

QRectF rectOf(QPDFObjectHandle box)
{
    const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
    // A PDF rectangle may name either pair of opposite corners, and normalizing makes width and
    // height positive. As y runs upwards, top() is then the lower edge: [0 0 612 792] gives top 0
    // and height 792.
    return QRectF(QPointF(r.llx, r.lly), QPointF(r.urx, r.ury)).normalized();
}

std::string number(double value)
{
    // Fixed notation, because PDF has no exponent form for numbers; the decimal separator is a
    // point in any locale.
    return QByteArray::number(value, 'f', 4).toStdString();
}

}  // namespace

Boxes mediaBoxes(const QByteArray& pdf)
{
    Boxes boxes;
    try {
        QPDF document;
        open(document, "rendered", pdf);
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages())
            boxes.mediaBoxes.append(rectOf(page.getMediaBox()));
        if (boxes.mediaBoxes.isEmpty())
            boxes.error = QStringLiteral("it has no pages");
    } catch (const std::exception& error) {
        // A failure part of the way through drops the boxes already gathered, so an error never
        // comes with a partial list.
        boxes.mediaBoxes.clear();
        boxes.error = QString::fromUtf8(error.what());
    }
    return boxes;
}

Result overlay(const QByteArray& body, const QByteArray& stamps, const QList<int>& pages, const QString& title,
               const QString& author)
{
    Result result;
    QPDF document;
    try {
        open(document, "rendered", body);
    } catch (const std::exception& error) {
        result.error = QString::fromUtf8(error.what());
        // Set only here, so a caller can tell an unreadable body from a failure in the later
        // steps.
        result.unreadable = true;
        return result;
    }
    try {
        QPDF stampDocument;
        // With no pages listed the stamps are not parsed and may be empty; the body then only gets
        // its new title and author.
        if (!pages.isEmpty())
            open(stampDocument, "headers", stamps);
        std::vector<QPDFPageObjectHelper> bodyPages = QPDFPageDocumentHelper(document).getAllPages();
        std::vector<QPDFPageObjectHelper> stampPages;
        if (!pages.isEmpty())
            stampPages = QPDFPageDocumentHelper(stampDocument).getAllPages();
        if (stampPages.size() != size_t(pages.size()))
            throw std::runtime_error("the headers do not match the pages");
        for (int i = 0; i < pages.size(); ++i) {
            const int index = pages[i];
            // The sign is tested before the cast, which would turn -1 into a huge index.
            if (index < 0 || size_t(index) >= bodyPages.size())
                throw std::runtime_error("a header has no page");
            QPDFPageObjectHelper& page = bodyPages[size_t(index)];
            const QRectF box = rectOf(page.getMediaBox());
            // The stamp takes the body page's own box; its drawing is placed
            // from the bottom edge, which both boxes share.
            QPDFObjectHandle stampPage = stampPages[size_t(i)].getObjectHandle();
            // Must precede the form's creation, which takes its bounding box from the page. A body
            // box of [10 20 622 812] gives the stamp 0 0 612 792; the offset is added when the
            // form is drawn.
            stampPage.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
                                                  0, 0, box.width(), box.height())));
            // An object can't be used directly in another document, hence the copy. With false,
            // the stamp page's rotation and scaling are not carried into the form.
            QPDFObjectHandle form = document.copyForeignObject(stampPages[size_t(i)].getFormXObjectForPage(false));

            // The true asks for a shallow copy when the dictionary is inherited or shared, so
            // replacing a key in it leaves the other pages' dictionary alone.
            QPDFObjectHandle resources = page.getAttribute("/Resources", true);
            if (!resources.isDictionary()) {
                resources = QPDFObjectHandle::newDictionary();
                page.getObjectHandle().replaceKey("/Resources", resources);
            }
            if (!resources.getKey("/XObject").isDictionary())
                resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
            int suffix = 1;
            // Numbering starts at the suffix: /TwHeader1, or /TwHeader2 where the page already
            // uses the first, so no existing resource is overwritten.
            const std::string name = resources.getUniqueResourceName("/TwHeader", suffix);
            resources.getKey("/XObject").replaceKey(name, form);

            // The page's own drawing is closed off, so that its state cannot
            // move the stamp; then the stamp goes at the box's corner.
            page.addPageContents(document.newStream("q\n"), true);
            // The matrix only translates: for the box [10 20 622 812] it reads 1 0 0 1 10.0000
            // 20.0000.
            page.addPageContents(document.newStream("\nQ\nq 1 0 0 1 " + number(box.left()) + " " + number(box.top())
                                                     + " cm " + name + " Do Q\n"),
                                 false);
        }
        // A fresh dictionary replaces the body's, so its former entries, such as Subject or
        // Keywords, are not kept.
        QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
        info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title.toStdString()));
        info.replaceKey("/Author", QPDFObjectHandle::newUnicodeString(author.toStdString()));
        document.getTrailer().replaceKey("/Info", document.makeIndirectObject(info));

        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        // Copies the bytes, since the writer's buffer is gone once this block ends.
        result.pdf = QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception& error) {
        result.error = QString::fromUtf8(error.what());
    }
    return result;
}

}  // namespace PdfOverlay
