// Build tool: the help document that "Help" opens, made from the README's
// usage section ("How to measure a sail", up to the next section) and
// written as a PDF beside the program.
//
//   sail_make_help <README.md> <help.pdf>

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>

namespace {

constexpr const char* kUsageHeading = "## How to measure a sail";

// The usage section with its heading; empty when the README has none.
QString usageSection(const QString& p_readme) {
  const QStringList lines = p_readme.split(QLatin1Char('\n'));
  QStringList section;
  for (const QString& line : lines) {
    if (section.isEmpty()) {
      if (line.trimmed() == QLatin1String(kUsageHeading)) section.push_back(line);
    } else if (line.startsWith(QLatin1String("## "))) {
      break;
    } else {
      section.push_back(line);
    }
  }
  return section.join(QLatin1Char('\n'));
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <README.md> <help.pdf>\n", argv[0]);
    return 2;
  }
  QFile readme(QString::fromLocal8Bit(argv[1]));
  if (!readme.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "%s cannot be read\n", argv[1]);
    return 1;
  }
  const QString usage = usageSection(QString::fromUtf8(readme.readAll()));
  if (usage.isEmpty()) {
    std::fprintf(stderr, "%s has no section \"%s\"\n", argv[1], kUsageHeading);
    return 1;
  }

  QTextDocument document;
  document.setMarkdown(QStringLiteral("# Sail measurement: help\n\n") + usage);
  // Without ligatures, a search for "profile" finds every one in a viewer.
  QTextCursor all(&document);
  all.select(QTextCursor::Document);
  QTextCharFormat plain;
  plain.setFontStyleStrategy(QFont::PreferNoShaping);
  all.mergeCharFormat(plain);
  {
    QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
    pdf.setTitle(QStringLiteral("Sail measurement: help"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    document.print(&pdf);
  }
  if (QFileInfo(QString::fromLocal8Bit(argv[2])).size() <= 0) {
    std::fprintf(stderr, "%s could not be written\n", argv[2]);
    return 1;
  }
  return 0;
}
