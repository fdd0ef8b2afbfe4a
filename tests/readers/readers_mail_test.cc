// The e-mail reader on messages written here: header fields decoded into a
// section of their own, every text part decoded from its transfer encoding
// and charset, attachments as objects, nested messages read the same way.
#include <gtest/gtest.h>

#include <string>

#include "readers/readers_test_support.h"
#include "util/param_names.h"

namespace {

using readers_test::Section;
using Sections = std::vector<Section>;

constexpr uint32_t kBody = ENGINE_SECTION_BODY, kHeaders = ENGINE_SECTION_MAIL_HEADERS;

// The block stops after a complete field and without the blank line that ends a header. A case can
// therefore append fields of its own, and must add the blank line itself before the body. It
// includes encoded words in two charsets and two folded fields.
const char kHead[] =
    "From: =?UTF-8?Q?Zo=C3=AB_Smith?= <zoe@example.org>\r\n"
    "To: Bob <bob@example.org>,\r\n  carl@example.org\r\n"
    "Subject: =?ISO-8859-1?Q?Caf=E9?= at\r\n noon\r\n"
    "Date: Mon, 1 Jan 2024 10:00:00 +0000\r\n"
    "Message-ID: <1@example.org>\r\n"
    "MIME-Version: 1.0\r\n";
// Unfolding removes the line break and keeps the white space after it, so the To field has two
// spaces behind its comma and the subject reads "at noon". Message-ID and MIME-Version are in the
// header above but not in the section.
const Section kHeadSection = {
    kHeaders,
    {"From: Zo\u00EB Smith <zoe@example.org>\n", "To: Bob <bob@example.org>,  carl@example.org\n",
     "Subject: Caf\u00E9 at noon\n", "Date: Mon, 1 Jan 2024 10:00:00 +0000\n"}};
// Goes after kHead as its last field. The "\r\n" with which the cases continue is then the blank
// line, and each part starts with "--b1", the final delimiter being "--b1--".
const char kMixed[] = "Content-Type: multipart/mixed; boundary=\"b1\"\r\n";

struct MailCase {
  const char* name;
  // The raw message with its own line ends and transfer encodings, exactly as a file would hold
  // it.
  std::string message;
  Sections sections;
};

class MailReaderTest : public readers_test::ReaderTest,
                       public testing::WithParamInterface<MailCase> {};

// The whole list is compared, so the place of each header section among the bodies counts too.
TEST_P(MailReaderTest, ReadsWhatTheMessageSays) {
  EXPECT_EQ(GetParam().sections, readers_test::sections(open(GetParam().message, "case.eml")));
}

// Decoding runs in two steps, first the transfer encoding and then the charset. In the
// quoted-printable case "=C3=A9" becomes two bytes and then one letter, and the "=" at the line
// end joins "ilse.m" and "uller" into one word. A body with no declared charset reads the byte
// 0xEF as Latin-1. In the last case the fields keep the order of the message, while Sender, X-Note
// and Received leave no item.
INSTANTIATE_TEST_SUITE_P(
    Bodies, MailReaderTest,
    testing::Values(
        MailCase{"PlainText",
                 std::string(kHead) + "\r\nHello Bob,\r\nsee you.\r\n",
                 {kHeadSection, {kBody, {"Hello Bob,\n", "see you.\n"}}}},
        MailCase{"QuotedPrintableAcrossASoftLineBreak",
                 std::string(kHead) + "Content-Type: text/plain; charset=utf-8\r\n"
                                      "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
                                      "caf=C3=A9 with ilse.m=\r\nuller@example.org\r\n",
                 {kHeadSection, {kBody, {"caf\u00E9 with ilse.muller@example.org\n"}}}},
        MailCase{"Base64InALatinCharset",
                 std::string(kHead) +
                     "Content-Type: text/plain; charset=iso-8859-1\r\n"
                     "Content-Transfer-Encoding: base64\r\n\r\n"
                     "Q2Fm6SB6b2VAZXhhbXBsZS5vcmcK\r\n",  // "Caf\xE9 zoe@example.org\n"
                 {kHeadSection, {kBody, {"Caf\u00E9 zoe@example.org\n"}}}},
        MailCase{"UndeclaredEightBitTextIsLatin1",
                 std::string(kHead) + "\r\nna\xEFve\r\n",
                 {kHeadSection, {kBody, {"na\u00EFve\n"}}}},
        MailCase{"EveryAddressFieldAndNoOther",
                 "From: a@example.org\r\nSender: s@example.org\r\nCc: c@example.org\r\n"
                 "Bcc: d@example.org\r\nReply-To: e@example.org\r\nX-Note: x@example.org\r\n"
                 "Received: from f@example.org\r\n\r\nbody\r\n",
                 {{kHeaders,
                   {"From: a@example.org\n", "Cc: c@example.org\n", "Bcc: d@example.org\n",
                    "Reply-To: e@example.org\n"}},
                  {kBody, {"body\n"}}}}),
    test_names::ByName());

// An attachment is named by its decoded file name, so "notes%20f%C3%BCr.txt" loses its escapes, or
// by its media type if it has no name, as the image does. The text of a text attachment follows
// its object; the PDF gives the object alone. Both alternatives of a message are read, not just
// one, and the HTML part is decoded from quoted-printable and its charset before its markup is
// interpreted. A nested message opens a header section and a body section, and the text after it
// starts another body section instead of joining the inner one.
INSTANTIATE_TEST_SUITE_P(
    Parts, MailReaderTest,
    testing::Values(
        MailCase{"AttachmentsAsObjectsTextOnesWithTheirText",
                 std::string(kHead) + kMixed +
                     "\r\n--b1\r\nContent-Type: text/plain\r\n\r\nSee attached.\r\n"
                     "--b1\r\nContent-Type: application/pdf; name=\"offer.pdf\"\r\n"
                     "Content-Disposition: attachment; filename=\"offer.pdf\"\r\n"
                     "Content-Transfer-Encoding: base64\r\n\r\nJVBERi0xLjQK\r\n"
                     "--b1\r\nContent-Type: text/plain; charset=utf-8\r\n"
                     "Content-Disposition: attachment; filename*=UTF-8''notes%20f%C3%BCr.txt\r\n"
                     "Content-Transfer-Encoding: base64\r\n\r\nem9lQGV4YW1wbGUub3JnCg==\r\n"
                     "--b1\r\nContent-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n\r\n"
                     "iVBORw0K\r\n--b1--\r\n",
                 {kHeadSection,
                  {kBody,
                   {"See attached.\n", "object:offer.pdf", "object:notes f\u00FCr.txt",
                    "zoe@example.org\n", "object:image/png"}}}},
        MailCase{"HtmlAlternativeThroughTheHtmlReader",
                 std::string(kHead) +
                     "Content-Type: multipart/alternative; boundary=\"b1\"\r\n"
                     "\r\n--b1\r\nContent-Type: text/plain\r\n\r\nzoe at example.org\r\n"
                     "--b1\r\nContent-Type: text/html; charset=iso-8859-1\r\n"
                     "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
                     "<p>Caf=E9: zoe&#64;example.org</p><script>x()</script>\r\n--b1--\r\n",
                 {kHeadSection, {kBody, {"zoe at example.org\n", "Caf\u00E9: zoe@example.org\n"}}}},
        MailCase{"NestedMessage",
                 std::string(kHead) + kMixed +
                     "\r\n--b1\r\nContent-Type: text/plain\r\n\r\nForwarded:\r\n"
                     "--b1\r\nContent-Type: message/rfc822\r\n\r\n"
                     "From: Ann <ann@example.org>\r\nSubject: Inner\r\n\r\nInner body\r\n"
                     "--b1\r\nContent-Type: text/plain\r\n\r\nAfter\r\n--b1--\r\n",
                 {kHeadSection,
                  {kBody, {"Forwarded:\n"}},
                  {kHeaders, {"From: Ann <ann@example.org>\n", "Subject: Inner\n"}},
                  {kBody, {"Inner body\n"}},
                  {kBody, {"After\n"}}}}),
    test_names::ByName());

}  // namespace
