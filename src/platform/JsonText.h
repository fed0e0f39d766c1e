#pragma once
#include <QByteArray>
#include <QStringView>

// JSON text written by hand where building a QJsonObject for every record
// would cost more than the work it records (a Trash batch of many items).
namespace JsonText {

enum class Slash { asIs, escaped };

// Appends `text` as a JSON string: quotes, backslashes and control
// characters escaped, "/" as `slash` says, everything else as UTF-8 (an
// unpaired surrogate, which has none, as its "\uXXXX" escape).
void appendString(QByteArray &out, QStringView text, Slash slash = Slash::asIs);

} // namespace JsonText
