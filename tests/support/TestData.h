#pragma once
#include <QString>

// Where the checkout's test fixtures and sources are. Kept out of the
// compiler's command line of every test, so a test object does not depend on
// where the checkout lives.
QString testDataFolder();   // <source>/tests/data
QString sourceFolder();     // the checkout's top folder
