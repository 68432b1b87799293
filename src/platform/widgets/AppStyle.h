#pragma once

#include <QProxyStyle>

// The Fusion style with Tarnwicket's own answers where the desktop's would
// clash with the views: dialog buttons carry their words only, never the
// icon theme's symbols (a red dot on Cancel), whatever the desktop asks.
class AppStyle final : public QProxyStyle {
    Q_OBJECT
public:
    AppStyle();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
