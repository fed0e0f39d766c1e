#pragma once
#include "model/Finding.h"
#include "model/Insight.h"
#include "views/shared/BiggestWinDetailView.h"
#include "views/shared/FindingDetailView.h"

#include <QPointer>
#include <QStackedWidget>
#include <optional>

class FindingDetailController;
class PlaceholderPage;
class WindowController;

// The detail column of Biggest wins: the finding detail when a finding with
// listed children backs the selected win, else the win's own detail, else
// the placeholder.
class BiggestWinsDetailPane : public QStackedWidget {
    Q_OBJECT
public:
    BiggestWinsDetailPane(WindowController *controller, FindingDetailController *findingState,
                          QWidget *parent = nullptr);

    void render();

    PlaceholderPage *placeholder() const { return m_placeholder; }
    BiggestWinDetailView *insightView() const { return m_insightView; }
    FindingDetailView *findingView() const { return m_findingView; }

private:
    void showFinding(const Finding &finding);
    void showInsight(const ReclaimInsight &insight);
    void clearViews();

    WindowController *m_controller;
    FindingDetailController *m_findingState;
    PlaceholderPage *m_placeholder;
    QWidget *m_holder;
    QPointer<BiggestWinDetailView> m_insightView;
    QPointer<FindingDetailView> m_findingView;
    bool m_offersTrash = false;
};
