// The main window's list of pages: the setup page, the tools by group, and the privacy page.
#pragma once

#include <QListWidget>

#include <map>
#include <optional>

#include "app/core/app_model/destination.h"
#include "app/core/catalogue/velmora_extension.h"

namespace velmora::app {

class AppModel;
class StatusDot;

// Its single selection is the app model's: choosing a row sets AppModel::selection, and a
// selection made elsewhere moves the highlight. Section headers cannot be selected.
class Sidebar : public QListWidget {
    Q_OBJECT
  public:
    // `model` must outlive the sidebar.
    explicit Sidebar(AppModel& model, QWidget* parent = nullptr);

    // The destination of `item`; none for a section header.
    static std::optional<Destination> destination(const QListWidgetItem* item);
    // The row of `destination`; null for none.
    QListWidgetItem* itemFor(const Destination& destination) const;
    // The dot of a tool's row; null for other rows.
    StatusDot* dotFor(Module module) const;

    QSize sizeHint() const override;
    // How much wider than at the standard font size the sidebar is, at its ideal width; the
    // window grows by as much, so that the pages keep their room beside it.
    int widthGainedWithFont() const;

  protected:
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void changeEvent(QEvent* event) override;

  private:
    void addHeader(const QString& title);
    void addPageRow(const QString& title, std::string_view symbol, Destination destination);
    void addToolRow(Module module);
    void fitToFont();
    void showSelection();
    void takeSelection();
    void showStates();
    void placeDots();
    void colourHeaders();

    AppModel& model_;
    std::map<Module, StatusDot*> dots_;
};

}  // namespace velmora::app
