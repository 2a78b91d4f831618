// The headers every library and program of a layer precompiles once for all
// its sources (cmake/Kiv.cmake, kiv_precompile): the standard library's
// common headers for every layer, Qt's core headers where the target uses
// QtCore, its painting and widget headers where it uses QtGui and
// QtWidgets. A layer sees a Qt module's headers only when it links the
// module, so the layers below the user interface precompile no Qt.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#if __has_include(<QString>)
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#endif

#if __has_include(<QPainter>)
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#endif

#if __has_include(<QWidget>)
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#endif
