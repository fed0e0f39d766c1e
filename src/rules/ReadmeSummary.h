#pragma once
#include <QString>
#include <optional>

// One short line of prose from a project's README: the first real paragraph,
// Markdown and HTML removed, at most a given number of user-perceived
// characters. Pure functions apart from reading the one README file.
namespace ReadmeSummary {
// The summary of the README in `folder` ("README.md", "Readme.md",
// "readme.md", "README", "README.txt", "readme.txt", the first that exists;
// only that one is read, at most its first 8192 bytes).
std::optional<QString> read(const QString &folder, int maximumLength);
// The first prose paragraph of `text`, cleaned and cut to `maximumLength`.
std::optional<QString> firstParagraph(const QString &text, int maximumLength);
// One line with HTML tags and entities, images, link targets, heading marks
// and emphasis removed, white space collapsed and trimmed.
QString stripMarkup(const QString &line);
// The text's Unicode letters and marks only, in order.
QString lettersOnly(const QString &text);
} // namespace ReadmeSummary
