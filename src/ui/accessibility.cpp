// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVariant>
#include <QWindow>
#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "messages/messages.h"
#include "ui/twips.h"
#include "ui/window_id.h"

namespace tarn::ui {

namespace {

constexpr const char* kCaptionMark = "tarnCaption";
constexpr const char* kWindowRole = "tarnWindowRole";
constexpr const char* kControlFrameMark = "tarnControlFrame";
constexpr const char* kDecorationMark = "tarnDecoration";
constexpr const char* kLabelFor = "tarnLabelFor";
constexpr const char* kRequiredMark = "tarnRequired";
constexpr const char* kTabOrder = "tarnTabOrder";
constexpr const char* kDropDownMark = "tarnDropDown";

// A caption names the box it touches or nearly touches; farther boxes belong to someone else.
constexpr int kCaptionReachTwips = 300;

// The lists of the file chooser, named alike in every window that carries one.
struct ControlName {
    std::string_view control;
    const char* name;
};
constexpr std::array kListNames = {
    ControlName{"File1", QT_TRANSLATE_NOOP("Accessibility", "Files")},
    ControlName{"Dir1", QT_TRANSLATE_NOOP("Accessibility", "Folders")},
    ControlName{"Drive1", QT_TRANSLATE_NOOP("Accessibility", "Drives")},
};

// Pictures that say something; every other picture or rule only decorates.
struct PictureName {
    WindowId window;
    std::string_view control;
    const char* name;
};
constexpr std::array kPictureNames = {
    PictureName{WindowId::About, "Picture1", QT_TRANSLATE_NOOP("Accessibility", "Open padlock")},
    PictureName{WindowId::About, "Picture2", QT_TRANSLATE_NOOP("Accessibility", "Closed padlock")},
};
constexpr std::array<std::string_view, 2> kDecorationPrefixes = {"Picture", "Line"};

// The messages that are about one box, and the caption that names that box (with the context
// it is translated in).
struct MessageTopic {
    Message message;
    const char* texts;
    const char* caption;
};

const std::array<MessageTopic, 5>& MessageTopics() {
    static const std::array<MessageTopic, 5> topics = {{
        {messages::MissingFileNameEncrypt(), "FileChooser", "File Name:"},
        {messages::MissingFileName(), "FileChooser", "File Name:"},
        {messages::MissingUserId(), "EncryptWindow", "User(s) ID"},
        {messages::TooManyWords(), "EncryptWindow", "User(s) ID"},
        {messages::PathHasBlank(), "SettingsWindow", "Path to PGP.EXE"},
    }};
    return topics;
}

bool IsMarked(const QObject& object, const char* mark) {
    // A property that was never set converts to false, so unmarked objects need no setup.
    return object.property(mark).toBool();
}

// A caption keeps its text-box look but is presented as static text that labels its box.
class CaptionInterface final : public QAccessibleWidget {
  public:
    explicit CaptionInterface(QLineEdit* caption)
        : QAccessibleWidget(caption, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        // A name set on the widget wins; otherwise the caption's own text is its name, where a
        // line edit would offer that text as its value.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<const QLineEdit*>(widget())->text();
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        // Not a stop of its own: the box it names is.
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.focusable = false;
        state.editable = false;
        return state;
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        auto found = QAccessibleWidget::relations(match);
        // NameBoxes stores the box here; the pointer is null for a caption with no box near
        // enough, and then no relation is added.
        auto* box = widget()->property(kLabelFor).value<QObject*>();
        // Callers ask for certain relations through match, so the box is added only when Labelled
        // is among them.
        if ((match & QAccessible::Labelled) && box != nullptr) {
            if (QAccessibleInterface* labelled = QAccessible::queryAccessibleInterface(box)) {
                found.append({labelled, QAccessible::Labelled});
            }
        }
        return found;
    }
};

// A text box as Qt presents one, except that its text is one run of attributes from its start to
// its end: Qt reports an empty run at every offset, and a screen reader that reads the box run by
// run then leaves out its last character.
class TextBoxInterface final : public QAccessibleWidget,
                               public QAccessibleTextInterface,
                               public QAccessibleEditableTextInterface {
  public:
    explicit TextBoxInterface(QLineEdit* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value && !box().text().isEmpty()) {
            return box().text();
        }
        return QAccessibleWidget::text(kind);
    }

    void setText(QAccessible::Text kind, const QString& text) override {
        if (kind == QAccessible::Value) {
            box().setText(text);
        } else {
            QAccessibleWidget::setText(kind, text);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = box().isReadOnly();
        state.editable = !box().isReadOnly();
        state.selectableText = true;
        return state;
    }

    // The text interface.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index == 0 && box().hasSelectedText()) {
            *start = static_cast<int>(box().selectionStart());
            *end = *start + static_cast<int>(box().selectedText().size());
        }
    }
    int selectionCount() const override { return box().hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0) {
            box().deselect();
        }
    }
    void setSelection(int index, int start, int end) override {
        if (index == 0) {
            box().setSelection(start, end - start);
        }
    }
    int cursorPosition() const override { return box().cursorPosition(); }
    void setCursorPosition(int position) override { box().setCursorPosition(position); }
    QString text(int start, int end) const override {
        return start > end ? QString() : box().text().mid(start, end - start);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                             int* end) const override {
        return QAccessibleTextInterface::textBeforeOffset(Offset(offset), boundary, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                            int* end) const override {
        return QAccessibleTextInterface::textAfterOffset(Offset(offset), boundary, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override {
        return QAccessibleTextInterface::textAtOffset(Offset(offset), boundary, start, end);
    }
    int characterCount() const override { return static_cast<int>(box().text().size()); }
    QRect characterRect(int offset) const override {
        const QString shown = box().text();
        if (offset < 0 || offset >= shown.size()) {
            return {};
        }
        // Measured from the caret, which is where the box has scrolled its text to.
        const QRect caret = box().inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QFontMetrics metrics(box().font());
        const int x = caret.x() + metrics.horizontalAdvance(shown.left(offset)) -
                      metrics.horizontalAdvance(shown.left(box().cursorPosition()));
        const QRect character(x, caret.y(), metrics.horizontalAdvance(shown.at(offset)),
                              caret.height());
        return {box().mapToGlobal(character.topLeft()), character.size()};
    }
    int offsetAtPoint(const QPoint& point) const override {
        return box().cursorPositionAt(box().mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int end) override {
        box().setCursorPosition(end);
        box().setCursorPosition(start);
    }
    QString attributes(int offset, int* start, int* end) const override {
        // A box's text has no attributes of its own: one run holds all of it.
        *start = 0;
        *end = characterCount();
        if (offset < 0 || offset > *end) {
            *start = *end = offset;
        }
        return {};
    }

    // The editable text interface.
    void deleteText(int start, int end) override {
        box().setText(box().text().remove(start, end - start));
    }
    void insertText(int offset, const QString& text) override {
        box().setText(box().text().insert(offset, text));
    }
    void replaceText(int start, int end, const QString& text) override {
        box().setText(box().text().replace(start, end - start, text));
    }

  private:
    QLineEdit& box() const { return *static_cast<QLineEdit*>(widget()); }
    // -2 stands for the caret.
    int Offset(int offset) const { return offset == -2 ? cursorPosition() : offset; }
};

// Which entry a drop-down opened on, as long as the user has not moved from it. Owned by the
// drop-down.
class OpeningEntry final : public QObject {
  public:
    explicit OpeningEntry(QMenu& menu) : QObject(&menu) {
        setObjectName(QStringLiteral("tarnOpeningEntry"));
        connect(&menu, &QMenu::aboutToShow, this, [this] {
            waiting_ = true;
            entry_ = nullptr;
        });
        connect(&menu, &QMenu::hovered, this, [this](QAction* entry) {
            if (waiting_) {
                waiting_ = false;
                entry_ = entry;
            } else if (entry != entry_) {
                entry_ = nullptr;
            }
        });
        connect(&menu, &QMenu::aboutToHide, this, [this] { entry_ = nullptr; });
    }

    const QAction* entry() const { return entry_; }

  private:
    bool waiting_ = false;
    QPointer<QAction> entry_;
};

// An entry of a drop-down as Qt presents one, except that the entry the drop-down opened on is
// described by the drop-down's title: a screen reader names no drop-down of Qt's as the focus
// enters it (their role is one it leaves unsaid), so the user would hear "Open Notepad" and not
// in which menu.
class DropDownEntryInterface final : public QAccessibleInterface,
                                     public QAccessibleActionInterface {
  public:
    DropDownEntryInterface(QMenu* menu, QAction* entry) : menu_(menu), entry_(entry) {}

    bool isValid() const override { return !menu_.isNull() && !entry_.isNull(); }
    QObject* object() const override { return entry_; }

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(menu_);
    }
    int childCount() const override { return entry_->menu() != nullptr ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && entry_->menu() != nullptr
                   ? QAccessible::queryAccessibleInterface(entry_->menu())
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && entry_->menu() != nullptr && child->object() == entry_->menu()
                   ? 0
                   : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* sub = child(0);
        return sub != nullptr && sub->rect().contains(x, y) ? sub : nullptr;
    }

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
            case QAccessible::Name:
                return SpokenName(entry_->text());
            case QAccessible::Accelerator:
                if (!entry_->shortcut().isEmpty()) {
                    return entry_->shortcut().toString(QKeySequence::NativeText);
                }
                return MnemonicKey();
            case QAccessible::Description: {
                // Found as a QObject: Qt 6.8's findChild takes only classes with Q_OBJECT.
                const auto* opening = dynamic_cast<const OpeningEntry*>(menu_->findChild<QObject*>(
                    QStringLiteral("tarnOpeningEntry"), Qt::FindDirectChildrenOnly));
                return opening != nullptr && opening->entry() == entry_
                           ? QCoreApplication::translate("Accessibility", "%1 menu")
                                 .arg(menu_->accessibleName())
                           : QString();
            }
            default:
                return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        const QRect place = menu_->actionGeometry(entry_);
        return place.translated(menu_->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override {
        return entry_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !menu_->isVisible() || !entry_->isVisible();
        state.focused = menu_->activeAction() == entry_;
        state.hotTracked = menu_->style()->styleHint(QStyle::SH_Menu_MouseTracking) != 0;
        state.disabled = entry_->isSeparator() || !entry_->isEnabled();
        state.checked = entry_->isChecked();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override {
        if (entry_->isSeparator()) {
            return {};
        }
        return {entry_->menu() != nullptr ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& action) override {
        if (!entry_->isEnabled()) {
            return;
        }
        if (action == pressAction()) {
            entry_->trigger();
        } else if (action == showMenuAction()) {
            menu_->setActiveAction(entry_);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    // Alt and the letter the entry's caption underlines.
    QString MnemonicKey() const {
        const QString caption = entry_->text();
        for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
            if (caption[i] == QLatin1Char('&')) {
                if (caption[i + 1] != QLatin1Char('&')) {
                    return QKeySequence(Qt::ALT).toString(QKeySequence::NativeText) +
                           caption[i + 1];
                }
                ++i;
            }
        }
        return {};
    }

    QPointer<QMenu> menu_;
    QPointer<QAction> entry_;
};

// Tells the focus again of the entry chosen in an open drop-down when the window under the menu
// bar gets the input focus back: as Qt closes one drop-down for the next (Right or Left in the
// menu bar) the window takes it, after the next one's entry took it, and a screen reader then
// says the window and not the entry. Owned by the window.
class FocusStaysInDropDown final : public QObject {
  public:
    explicit FocusStaysInDropDown(QWidget& window) : QObject(&window), window_(window) {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
            if (focused != nullptr && focused == window_.windowHandle()) {
                // After the bridge has told of the window.
                QTimer::singleShot(0, this, [this] { TellEntry(); });
            }
        });
    }

  private:
    void TellEntry() const {
        if (!QAccessible::isActive()) {
            return;
        }
        for (QMenu* menu : window_.findChildren<QMenu*>()) {
            if (IsMarked(*menu, kDropDownMark) && menu->isVisible() &&
                menu->activeAction() != nullptr) {
                TellFocus(*menu, *menu->activeAction());
                return;
            }
        }
        // A title of the menu bar chosen with no drop-down open.
        for (QMenuBar* bar : window_.findChildren<QMenuBar*>()) {
            if (bar->hasFocus() && bar->activeAction() != nullptr) {
                TellFocus(*bar, *bar->activeAction());
            }
        }
    }

    static void TellFocus(QWidget& holder, QAction& entry) {
        QAccessibleEvent focus(&holder, QAccessible::Focus);
        focus.setChild(static_cast<int>(holder.actions().indexOf(&entry)));
        QAccessible::updateAccessibility(&focus);
    }

    QWidget& window_;
};

// The drop-down of Tarn's menu bar an entry stands in, if it stands in one alone.
QMenu* DropDownOf(QAction& entry) {
    QMenu* found = nullptr;
    for (QObject* holder : entry.associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(holder);
        if (menu == nullptr || !IsMarked(*menu, kDropDownMark) || found != nullptr) {
            return nullptr;
        }
        found = menu;
    }
    return found;
}

// A drive list named as a list, its current drive as its value: on this platform a combo box
// is otherwise named by its current text, which says nothing of what the list is for. The drive
// is its text as well, where a screen reader looks for the value of a closed drop-down whose list
// tells it no selection.
class NamedComboInterface final : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit NamedComboInterface(QComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // The text interface, read only.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        return start > end ? QString() : combo().currentText().mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(combo().currentText().size()); }
    QRect characterRect(int offset) const override {
        const QString shown = combo().currentText();
        if (offset < 0 || offset >= shown.size()) {
            return {};
        }
        const QRect field = TextField();
        const QFontMetrics metrics(combo().font());
        const QRect character(field.left() + metrics.horizontalAdvance(shown.left(offset)),
                              field.top() + (field.height() - metrics.height()) / 2,
                              metrics.horizontalAdvance(shown.at(offset)), metrics.height());
        return {combo().mapToGlobal(character.topLeft()), character.size()};
    }
    int offsetAtPoint(const QPoint& point) const override {
        for (int offset = 0; offset < characterCount(); ++offset) {
            if (characterRect(offset).contains(point)) {
                return offset;
            }
        }
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        if (offset < 0 || offset > *end) {
            *start = *end = offset;
        }
        return {};
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return combo().currentText();
        }
        // The name comes from the base class, which reports the accessible name
        // NameListsAndPictures gave the widget.
        return QAccessibleWidget::text(kind);
    }

    // The one child is the drop-down's view; child and indexOfChild must agree with this count.
    int childCount() const override { return 1; }

    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(combo().view()) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == combo().view() ? 0 : -1;
    }

    QStringList actionNames() const override {
        // Both actions open the drop-down, and doAction ignores a name that is not in this list.
        return {QAccessibleActionInterface::showMenuAction(),
                QAccessibleActionInterface::pressAction()};
    }

    void doAction(const QString& action) override {
        if (actionNames().contains(action)) {
            combo().showPopup();
        }
    }

  private:
    // The cast holds because the constructor takes nothing but a QComboBox.
    QComboBox& combo() const { return *static_cast<QComboBox*>(widget()); }

    // Where the closed drop-down draws its current text.
    QRect TextField() const {
        QStyleOptionComboBox option;
        option.initFrom(&combo());
        option.editable = combo().isEditable();
        return combo().style()->subControlRect(QStyle::CC_ComboBox, &option,
                                               QStyle::SC_ComboBoxEditField, &combo());
    }
};

bool IsNamedList(const QObject& object) {
    return std::any_of(kListNames.begin(), kListNames.end(), [&](const ControlName& list) {
        return object.objectName() == QLatin1String(list.control.data(), list.control.size());
    });
}

// The frame of a window's controls, without the decorations among them.
class ControlFrameInterface final : public QAccessibleWidget {
  public:
    explicit ControlFrameInterface(QWidget* frame) : QAccessibleWidget(frame, QAccessible::Pane) {}

    // Count, child and index all go through Shown, which is worked out afresh on each call, so
    // they number the controls alike and a decoration marked later drops out too.
    int childCount() const override { return static_cast<int>(Shown().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> shown = Shown();
        if (index < 0 || index >= shown.size()) {
            return nullptr;
        }
        return QAccessible::queryAccessibleInterface(shown.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) {
            return -1;
        }
        // An object that is not a widget casts to null, which is never in the list, so the answer
        // is -1, as for a control left out.
        return static_cast<int>(Shown().indexOf(qobject_cast<QWidget*>(child->object())));
    }

  private:
    QList<QWidget*> Shown() const {
        QList<QWidget*> shown;
        for (QObject* object : widget()->children()) {
            auto* control = qobject_cast<QWidget*>(object);
            // Leaves out children that are not widgets, separate windows such as dialogs, menus,
            // and marked decorations. Hidden controls stay in the list.
            if (control != nullptr && !control->isWindow() &&
                qobject_cast<QMenu*>(control) == nullptr && !IsMarked(*control, kDecorationMark)) {
                shown.append(control);
            }
        }
        return shown;
    }
};

// A window is a dialog or a plain window as marked, even when it was marked again after its
// interface was made (Qt 6.8 makes it as soon as the title is set).
class WindowInterface final : public QAccessibleWidget {
  public:
    explicit WindowInterface(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    QAccessible::Role role() const override {
        // Read at each call and not fixed in the constructor, so a later MarkAsWindow takes effect
        // on an interface already made.
        return static_cast<QAccessible::Role>(widget()->property(kWindowRole).toInt());
    }
};

// One row of a list of rows, said by its first column's accessible text, which tells all the row
// shows.
class RowInterface final : public QAccessibleInterface {
  public:
    RowInterface(QAbstractItemView* view, int row) : view_(view), row_(row) {}

    bool isValid() const override {
        return !view_.isNull() && view_->model() != nullptr &&
               row_ < view_->model()->rowCount(view_->rootIndex());
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return view_.isNull() ? nullptr : view_->window()->windowHandle();
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(view_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name || !isValid()) {
            return {};
        }
        const QModelIndex first = Cell(0);
        const QString said = first.data(Qt::AccessibleTextRole).toString();
        return said.isEmpty() ? first.data(Qt::DisplayRole).toString() : said;
    }
    void setText(QAccessible::Text, const QString&) override {}

    // Across every column.
    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        const int columns = view_->model()->columnCount(view_->rootIndex());
        const QRect row = view_->visualRect(Cell(0)).united(view_->visualRect(Cell(columns - 1)));
        return {view_->viewport()->mapToGlobal(row.topLeft()), row.size()};
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    bool IsRowOf(const QAbstractItemView& view, int* row) const {
        *row = row_;
        return view_.data() == &view;
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            return state;
        }
        const QRect shown(view_->viewport()->mapToGlobal(QPoint(0, 0)), view_->viewport()->size());
        state.invisible = !shown.intersects(rect());
        const QItemSelectionModel* selection = view_->selectionModel();
        state.selected = selection != nullptr && selection->isRowSelected(row_, view_->rootIndex());
        state.focused = selection != nullptr && selection->currentIndex().isValid() &&
                        selection->currentIndex().row() == row_;
        if ((Cell(0).flags() & Qt::ItemIsSelectable) != 0) {
            state.selectable = true;
            state.focusable = true;
        }
        return state;
    }

  private:
    QModelIndex Cell(int column) const {
        return view_->model()->index(row_, column, view_->rootIndex());
    }

    QPointer<QAbstractItemView> view_;
    int row_;
};

// A view of rows in aligned columns presented as a list, an item a row: as a table, a screen
// reader that reads whole rows would say each row once for each of its cells. A table of one
// column still, for whoever asks for one.
class RowListInterface final : public QAccessibleWidget, public QAccessibleTableInterface {
  public:
    explicit RowListInterface(QAbstractItemView* view)
        : QAccessibleWidget(view, QAccessible::List) {}
    ~RowListInterface() override { DropRows(); }
    RowListInterface(const RowListInterface&) = delete;
    RowListInterface& operator=(const RowListInterface&) = delete;

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface) {
            return static_cast<QAccessibleTableInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // The window it shows in, as a popup is, rather than one of its own.
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(view().parentWidget());
    }

    int childCount() const override { return rowCount(); }

    // Made once for each row until the rows change, as a screen reader keeps track of what it
    // was given.
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= rowCount()) {
            return nullptr;
        }
        if (const auto made = rows_.constFind(index); made != rows_.constEnd()) {
            return QAccessible::accessibleInterface(*made);
        }
        auto* row = new RowInterface(&view(), index);
        rows_.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* item = dynamic_cast<const RowInterface*>(child);
        int row = -1;
        return item != nullptr && item->IsRowOf(view(), &row) ? row : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const QModelIndex at = view().indexAt(view().viewport()->mapFromGlobal(QPoint(x, y)));
        return at.isValid() ? child(at.row()) : nullptr;
    }

    // The table interface, of one column.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        return column == 0 ? child(row) : nullptr;
    }
    int columnCount() const override { return 1; }
    int rowCount() const override {
        return view().model() == nullptr ? 0 : view().model()->rowCount(view().rootIndex());
    }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedCellCount() const override { return selectedRowCount(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        for (const int row : selectedRows()) {
            cells.append(child(row));
        }
        return cells;
    }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override {
        QList<int> rows;
        if (view().selectionModel() != nullptr) {
            for (const QModelIndex& row : view().selectionModel()->selectedRows()) {
                rows.append(row.row());
            }
        }
        return rows;
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override {
        return view().selectionModel() != nullptr &&
               view().selectionModel()->isRowSelected(row, view().rootIndex());
    }
    bool selectRow(int row) override { return Select(row, QItemSelectionModel::ClearAndSelect); }
    bool unselectRow(int row) override { return Select(row, QItemSelectionModel::Deselect); }
    bool selectColumn(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override { DropRows(); }

    // Each row's next item is a new one; the ones given out stay until the rows change, for a
    // screen reader still reading them.
    void RenewRows() {
        for (const QAccessible::Id id : std::as_const(rows_)) {
            given_.push_back(id);
        }
        rows_.clear();
    }

  private:
    QAbstractItemView& view() const { return *static_cast<QAbstractItemView*>(widget()); }

    bool Select(int row, QItemSelectionModel::SelectionFlag how) {
        if (row < 0 || row >= rowCount() || view().selectionModel() == nullptr) {
            return false;
        }
        view().selectionModel()->select(view().model()->index(row, 0, view().rootIndex()),
                                        how | QItemSelectionModel::Rows);
        return true;
    }

    void DropRows() {
        RenewRows();
        for (const QAccessible::Id id : std::as_const(given_)) {
            QAccessible::deleteAccessibleInterface(id);
        }
        given_.clear();
    }

    mutable QHash<int, QAccessible::Id> rows_;  // each row's item, by row
    QList<QAccessible::Id> given_;              // items renewed since the rows last changed
};

// Tells a screen reader of its current and selected rows as the items of a list, numbered as
// RowListInterface numbers them. QTreeView's own events number a table's cells, which the list
// has none of.
class ListOfRows final : public QTreeView {
  protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        // Past QTreeView's, which adds only its own event.
        // NOLINTNEXTLINE(bugprone-parent-virtual-call)
        QAbstractItemView::currentChanged(current, previous);
        if (!QAccessible::isActive()) {
            return;
        }
        if (current.isValid() && hasFocus()) {
            QAccessibleEvent focus(this, QAccessible::Focus);
            focus.setChild(current.row());
            QAccessible::updateAccessibility(&focus);
        } else if (!current.isValid()) {
            // The row a screen reader was last told of is a new item when it is current again:
            // the same one it would take for the focus it has and say nothing of.
            if (auto* list =
                    dynamic_cast<RowListInterface*>(QAccessible::queryAccessibleInterface(this))) {
                list->RenewRows();
            }
        }
    }

    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override {
        // Past QTreeView's, which adds only its own events.
        // NOLINTNEXTLINE(bugprone-parent-virtual-call)
        QAbstractItemView::selectionChanged(selected, deselected);
        if (!QAccessible::isActive()) {
            return;
        }
        for (const auto& [rows, change] : {std::pair{&selected, QAccessible::SelectionAdd},
                                           std::pair{&deselected, QAccessible::SelectionRemove}}) {
            if (const QModelIndex first = rows->indexes().value(0); first.isValid()) {
                QAccessibleEvent event(this, change);
                event.setChild(first.row());
                QAccessible::updateAccessibility(&event);
            }
        }
    }
};

QAccessibleInterface* MakeInterface(const QString&, QObject* object) {
    if (auto* entry = qobject_cast<QAction*>(object)) {
        QMenu* menu = DropDownOf(*entry);
        return menu != nullptr ? new DropDownEntryInterface(menu, entry) : nullptr;
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    if (auto* line = qobject_cast<QLineEdit*>(widget); line != nullptr) {
        if (IsMarked(*line, kCaptionMark)) {
            return new CaptionInterface(line);
        }
        // A box that hides what is typed is left to Qt, which presents it as such.
        return line->echoMode() == QLineEdit::Normal ? new TextBoxInterface(line) : nullptr;
    }
    if (widget->isWindow() && widget->property(kWindowRole).isValid()) {
        return new WindowInterface(widget);
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo != nullptr && IsNamedList(*combo)) {
        return new NamedComboInterface(combo);
    }
    if (IsMarked(*widget, kControlFrameMark)) {
        return new ControlFrameInterface(widget);
    }
    if (auto* rows = dynamic_cast<ListOfRows*>(widget); rows != nullptr) {
        return new RowListInterface(rows);
    }
    return nullptr;
}

// Brings the focus into an empty box as into any other: when Tab brings it, Qt selects the box's
// whole text, and for an empty box tells a screen reader of a selection and a caret before the
// focus; the screen reader then moves there without a word and takes the focus that follows as
// old news. An empty box has nothing to select. Owned by the box.
class FocusWithoutEmptySelection final : public QObject {
  public:
    explicit FocusWithoutEmptySelection(QLineEdit& box) : QObject(&box), box_(box) {
        box.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &box_ && event->type() == QEvent::FocusIn && box_.text().isEmpty()) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                reason == Qt::ShortcutFocusReason) {
                QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
                QCoreApplication::sendEvent(&box_, &plain);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QLineEdit& box_;
};

// Ticks a check box at its Alt letter before it takes the focus: Qt moves the focus first and
// ticks a moment later, and a screen reader says the box "not checked" and then "checked". A
// letter two controls share still only moves the focus, as Qt does. Owned by the box.
class TickBeforeFocus final : public QObject {
  public:
    explicit TickBeforeFocus(QCheckBox& box) : QObject(&box), box_(box) {
        box.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &box_ && event->type() == QEvent::Shortcut &&
            !static_cast<QShortcutEvent*>(event)->isAmbiguous() && box_.isEnabled()) {
            box_.click();
            if ((box_.focusPolicy() & Qt::TabFocus) != 0) {
                box_.setFocus(Qt::ShortcutFocusReason);
            }
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QCheckBox& box_;
};

void InstallInterfacesOnce() {
    // The initialiser of a static local runs once, however many widgets get marked.
    static const bool installed = [] {
        QAccessible::installFactory(&MakeInterface);
        return true;
    }();
    (void)installed;
}

// How far apart two rectangles stand, across and down together; 0 when they touch.
int Gap(const QRect& a, const QRect& b) {
    // Overlapping spans give negative differences, which the 0 lifts to 0. QRect counts its right
    // edge as inside, so a box at x 0 that is 10 wide ends at 9, and one starting at 13 is 4 away
    // across.
    const int across = std::max({0, a.left() - b.right(), b.left() - a.right()});
    const int down = std::max({0, a.top() - b.bottom(), b.top() - a.bottom()});
    return across + down;
}

QLineEdit* BoxNamedBy(const QLineEdit& caption, const QList<QLineEdit*>& boxes) {
    QLineEdit* nearest = nullptr;
    // Starting from the reach makes it the upper limit: a box exactly that far still counts, and a
    // caption with nothing nearer gets null.
    int nearestGap = ToPixels(kCaptionReachTwips);
    for (QLineEdit* box : boxes) {
        // The geometries can be compared because caption and boxes are children of the same frame.
        // On equal gaps the later box wins.
        if (const int gap = Gap(caption.geometry(), box->geometry()); gap <= nearestGap) {
            nearest = box;
            nearestGap = gap;
        }
    }
    return nearest;
}

const QGroupBox* GroupAround(const QWidget& control, const QList<QGroupBox*>& groups) {
    for (const QGroupBox* group : groups) {
        // Group boxes are siblings of the controls drawn inside them, not their parents, so
        // position alone tells. A control that sticks out of the group is not in it.
        if (group->geometry().contains(control.geometry())) {
            return group;
        }
    }
    return nullptr;
}

void NameBoxes(QFrame& frame) {
    QList<QLineEdit*> captions;
    QList<QLineEdit*> boxes;
    for (QLineEdit* line : frame.findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
        (IsMarked(*line, kCaptionMark) ? captions : boxes).append(line);
    }
    for (QLineEdit* box : boxes) {
        new FocusWithoutEmptySelection(*box);
    }
    for (QLineEdit* caption : captions) {
        if (QLineEdit* box = BoxNamedBy(*caption, boxes)) {
            caption->setProperty(kLabelFor, QVariant::fromValue<QObject*>(box));
            box->setAccessibleName(SpokenName(caption->text()));
        }
    }
    // A box or a check box inside a titled frame takes the title as its name or description.
    const QList<QGroupBox*> groups = frame.findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
    for (QLineEdit* box : boxes) {
        const QGroupBox* group = GroupAround(*box, groups);
        if (box->accessibleName().isEmpty() && group != nullptr) {
            box->setAccessibleName(SpokenName(group->title()));
        }
    }
    for (QCheckBox* check : frame.findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly)) {
        new TickBeforeFocus(*check);
        if (const QGroupBox* group = GroupAround(*check, groups)) {
            check->setAccessibleDescription(SpokenName(group->title()));
        }
    }
}

void NameListsAndPictures(const QWidget& window, QFrame& frame) {
    const std::string windowName = window.objectName().toStdString();
    for (QWidget* control : frame.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const std::string name = control->objectName().toStdString();
        for (const ControlName& list : kListNames) {
            if (list.control == name) {
                const QString spoken = QCoreApplication::translate("Accessibility", list.name);
                control->setAccessibleName(spoken);
                // The hidden header of the folder list would otherwise be read as "1".
                if (auto* tree = qobject_cast<QTreeWidget*>(control)) {
                    tree->headerItem()->setText(0, spoken);
                }
                // The drop-down of a drive list is the same list.
                if (auto* combo = qobject_cast<QComboBox*>(control)) {
                    combo->view()->setAccessibleName(spoken);
                }
            }
        }
        bool described = false;
        for (const PictureName& picture : kPictureNames) {
            if (ObjectNameOf(picture.window) == windowName && picture.control == name) {
                control->setAccessibleName(
                    QCoreApplication::translate("Accessibility", picture.name));
                described = true;
            }
        }
        for (std::string_view prefix : kDecorationPrefixes) {
            if (!described && std::string_view(name).starts_with(prefix)) {
                control->setProperty(kDecorationMark, true);
            }
        }
    }
}

// Controls named in the order but absent from the window are skipped, so the chain closes over the
// gap: with A, B and C listed and B absent, C follows A.
void OrderTabs(QWidget& window, TabOrder order) {
    std::vector<QWidget*> controls;
    QStringList names;
    for (const char* control : order) {
        names.append(QString::fromLatin1(control));
        if (auto* found = window.findChild<QWidget*>(QString::fromLatin1(control))) {
            controls.push_back(found);
        }
    }
    // Links neighbours in pairs, going forward so that each link builds on the one before; with
    // fewer than two controls there is nothing to link.
    for (std::size_t i = 1; i < controls.size(); ++i) {
        QWidget::setTabOrder(controls[i - 1], controls[i]);
    }
    // Stores every name, found or not, for FocusFirstToFill to look up later.
    window.setProperty(kTabOrder, names);
    if (!controls.empty()) {
        // Taken when the window becomes active; until then the window only remembers it.
        controls.front()->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace

// Call before MakeAccessible, which tells captions from boxes by this mark.
void MarkAsCaption(QLineEdit& caption) {
    InstallInterfacesOnce();
    caption.setProperty(kCaptionMark, true);
}

void MarkAsWindow(QWidget& window, bool dialog) {
    // The factory has to be in place before Qt makes the window's interface, which may happen as
    // early as the setting of the title.
    InstallInterfacesOnce();
    window.setProperty(kWindowRole,
                       static_cast<int>(dialog ? QAccessible::Dialog : QAccessible::Window));
}

void MarkAsWindowDescription(QLineEdit& caption) {
    caption.window()->setAccessibleDescription(caption.text());
    caption.setProperty(kLabelFor, QVariant::fromValue<QObject*>(caption.window()));
}

void MarkAsControlFrame(QFrame& frame) {
    InstallInterfacesOnce();
    frame.setProperty(kControlFrameMark, true);
}

void MarkAsDropDown(QMenu& menu) {
    InstallInterfacesOnce();
    menu.setProperty(kDropDownMark, true);
    menu.setAccessibleName(SpokenName(menu.title()));
    new OpeningEntry(menu);
    constexpr const char* kFocusWatched = "tarnDropDownFocusWatched";
    QWidget* window = menu.parentWidget() != nullptr ? menu.parentWidget()->window() : nullptr;
    if (window != nullptr && !window->property(kFocusWatched).toBool()) {
        window->setProperty(kFocusWatched, true);
        new FocusStaysInDropDown(*window);
    }
}

// Needs no interface of its own: the mark only tells FocusFirstToFill which empty boxes are worth
// stopping at.
void MarkAsRequired(QLineEdit& box) {
    box.setProperty(kRequiredMark, true);
}

// Walks the tab order stored by MakeAccessible and takes the first required box that is empty and
// usable. Before MakeAccessible has run the list is empty, and only the fallback below applies.
void FocusFirstToFill(QWidget& window) {
    QWidget* target = nullptr;
    for (const QString& name : window.property(kTabOrder).toStringList()) {
        auto* box = window.findChild<QLineEdit*>(name);
        // isVisibleTo asks whether the box would show once the window does, so this also works
        // before the window is on the screen.
        if (box != nullptr && IsMarked(*box, kRequiredMark) && box->isVisibleTo(&window) &&
            box->isEnabled() && box->text().isEmpty()) {
            target = box;
            break;
        }
    }
    // With nothing left to fill, focus goes to the control named Decrypt; a window without one
    // keeps its focus as it is.
    if (target == nullptr) {
        target = window.findChild<QWidget*>(QStringLiteral("Decrypt"));
    }
    if (target != nullptr) {
        target->setFocus(Qt::OtherFocusReason);
    }
}

// Call after the controls have been created, given their object names and marked, since everything
// here is found by name, mark or position. A window without a direct child frame Frame1 still gets
// its tab order.
void MakeAccessible(QWidget& window, TabOrder order) {
    auto* frame = window.findChild<QFrame*>(QStringLiteral("Frame1"), Qt::FindDirectChildrenOnly);
    if (frame != nullptr) {
        NameBoxes(*frame);
        NameListsAndPictures(window, *frame);
    }
    OrderTabs(window, order);
}

void FocusControlAbout(QWidget& window, const Message& message) {
    for (const MessageTopic& topic : MessageTopics()) {
        if (topic.message.text != message.text) {
            continue;
        }
        for (QLineEdit* box : window.findChildren<QLineEdit*>()) {
            if (box->accessibleName() ==
                    SpokenName(QCoreApplication::translate(topic.texts, topic.caption)) &&
                box->isVisibleTo(&window) && box->isEnabled()) {
                box->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
}

QTreeView* MakeListOfRows() {
    InstallInterfacesOnce();
    return new ListOfRows;
}

QString SpokenName(const QString& caption) {
    QString spoken;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "&&" draws one ampersand; a single one only underlines the next letter.
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) {
            ++i;
        }
        spoken.append(caption[i]);
    }
    // Colons and blanks are taken off the end in any mix, so "File Name : " becomes "File Name"; a
    // colon inside the text stays.
    while (!spoken.isEmpty() && (spoken.back() == QLatin1Char(':') || spoken.back().isSpace())) {
        spoken.chop(1);
    }
    return spoken.trimmed();
}

}  // namespace tarn::ui
