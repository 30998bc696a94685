#include "ui/accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>
#include <QVariant>
#include <algorithm>
#include <array>
#include <string_view>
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

// A caption names the box it touches or nearly touches; farther boxes belong to someone else.
constexpr int kCaptionReachTwips = 300;

// The lists of the file chooser, named alike in every window that carries one.
struct ControlName {
    std::string_view control;
    const char* name;
};
constexpr std::array kListNames = {
    ControlName{"File1", "Files"},
    ControlName{"Dir1", "Folders"},
    ControlName{"Drive1", "Drives"},
};

// Pictures that say something; every other picture or rule only decorates.
struct PictureName {
    WindowId window;
    std::string_view control;
    const char* name;
};
constexpr std::array kPictureNames = {
    PictureName{WindowId::About, "Picture1", "Open padlock"},
    PictureName{WindowId::About, "Picture2", "Closed padlock"},
};
constexpr std::array<std::string_view, 2> kDecorationPrefixes = {"Picture", "Line"};

// The messages that are about one box, and the spoken name of that box.
struct MessageTopic {
    Message message;
    const char* box;
};

const std::array<MessageTopic, 5>& MessageTopics() {
    static const std::array<MessageTopic, 5> topics = {{
        {messages::MissingFileNameEncrypt(), "File Name"},
        {messages::MissingFileName(), "File Name"},
        {messages::MissingUserId(), "User(s) ID"},
        {messages::TooManyWords(), "User(s) ID"},
        {messages::PathHasBlank(), "Path to PGP.EXE"},
    }};
    return topics;
}

bool IsMarked(const QObject& object, const char* mark) {
    return object.property(mark).toBool();
}

// A caption keeps its text-box look but is presented as static text that labels its box.
class CaptionInterface final : public QAccessibleWidget {
  public:
    explicit CaptionInterface(QLineEdit* caption)
        : QAccessibleWidget(caption, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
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
        auto* box = widget()->property(kLabelFor).value<QObject*>();
        if ((match & QAccessible::Labelled) && box != nullptr) {
            if (QAccessibleInterface* labelled = QAccessible::queryAccessibleInterface(box)) {
                found.append({labelled, QAccessible::Labelled});
            }
        }
        return found;
    }
};

// A drive list named as a list, its current drive as its value: on this platform a combo box
// is otherwise named by its current text, which says nothing of what the list is for.
class NamedComboInterface final : public QAccessibleWidget {
  public:
    explicit NamedComboInterface(QComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return combo().currentText();
        }
        return QAccessibleWidget::text(kind);
    }

    int childCount() const override { return 1; }

    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(combo().view()) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == combo().view() ? 0 : -1;
    }

    QStringList actionNames() const override {
        return {QAccessibleActionInterface::showMenuAction(),
                QAccessibleActionInterface::pressAction()};
    }

    void doAction(const QString& action) override {
        if (actionNames().contains(action)) {
            combo().showPopup();
        }
    }

  private:
    QComboBox& combo() const { return *static_cast<QComboBox*>(widget()); }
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
        return static_cast<int>(Shown().indexOf(qobject_cast<QWidget*>(child->object())));
    }

  private:
    QList<QWidget*> Shown() const {
        QList<QWidget*> shown;
        for (QObject* object : widget()->children()) {
            auto* control = qobject_cast<QWidget*>(object);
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
        return static_cast<QAccessible::Role>(widget()->property(kWindowRole).toInt());
    }
};

QAccessibleInterface* MakeInterface(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    if (auto* caption = qobject_cast<QLineEdit*>(widget);
        caption != nullptr && IsMarked(*caption, kCaptionMark)) {
        return new CaptionInterface(caption);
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
    return nullptr;
}

void InstallInterfacesOnce() {
    static const bool installed = [] {
        QAccessible::installFactory(&MakeInterface);
        return true;
    }();
    (void)installed;
}

// How far apart two rectangles stand, across and down together; 0 when they touch.
int Gap(const QRect& a, const QRect& b) {
    const int across = std::max({0, a.left() - b.right(), b.left() - a.right()});
    const int down = std::max({0, a.top() - b.bottom(), b.top() - a.bottom()});
    return across + down;
}

QLineEdit* BoxNamedBy(const QLineEdit& caption, const QList<QLineEdit*>& boxes) {
    QLineEdit* nearest = nullptr;
    int nearestGap = ToPixels(kCaptionReachTwips);
    for (QLineEdit* box : boxes) {
        if (const int gap = Gap(caption.geometry(), box->geometry()); gap <= nearestGap) {
            nearest = box;
            nearestGap = gap;
        }
    }
    return nearest;
}

const QGroupBox* GroupAround(const QWidget& control, const QList<QGroupBox*>& groups) {
    for (const QGroupBox* group : groups) {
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
                control->setAccessibleName(QString::fromLatin1(list.name));
                // The hidden header of the folder list would otherwise be read as "1".
                if (auto* tree = qobject_cast<QTreeWidget*>(control)) {
                    tree->headerItem()->setText(0, QString::fromLatin1(list.name));
                }
                // The drop-down of a drive list is the same list.
                if (auto* combo = qobject_cast<QComboBox*>(control)) {
                    combo->view()->setAccessibleName(QString::fromLatin1(list.name));
                }
            }
        }
        bool described = false;
        for (const PictureName& picture : kPictureNames) {
            if (ObjectNameOf(picture.window) == windowName && picture.control == name) {
                control->setAccessibleName(QString::fromLatin1(picture.name));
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

void OrderTabs(QWidget& window, TabOrder order) {
    std::vector<QWidget*> controls;
    QStringList names;
    for (const char* control : order) {
        names.append(QString::fromLatin1(control));
        if (auto* found = window.findChild<QWidget*>(QString::fromLatin1(control))) {
            controls.push_back(found);
        }
    }
    for (std::size_t i = 1; i < controls.size(); ++i) {
        QWidget::setTabOrder(controls[i - 1], controls[i]);
    }
    window.setProperty(kTabOrder, names);
    if (!controls.empty()) {
        // Taken when the window becomes active; until then the window only remembers it.
        controls.front()->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace

void MarkAsCaption(QLineEdit& caption) {
    InstallInterfacesOnce();
    caption.setProperty(kCaptionMark, true);
}

void MarkAsWindow(QWidget& window, bool dialog) {
    InstallInterfacesOnce();
    window.setProperty(kWindowRole,
                       static_cast<int>(dialog ? QAccessible::Dialog : QAccessible::Window));
}

void MarkAsControlFrame(QFrame& frame) {
    InstallInterfacesOnce();
    frame.setProperty(kControlFrameMark, true);
}

void MarkAsRequired(QLineEdit& box) {
    box.setProperty(kRequiredMark, true);
}

void FocusFirstToFill(QWidget& window) {
    QWidget* target = nullptr;
    for (const QString& name : window.property(kTabOrder).toStringList()) {
        auto* box = window.findChild<QLineEdit*>(name);
        if (box != nullptr && IsMarked(*box, kRequiredMark) && box->isVisibleTo(&window) &&
            box->isEnabled() && box->text().isEmpty()) {
            target = box;
            break;
        }
    }
    if (target == nullptr) {
        target = window.findChild<QWidget*>(QStringLiteral("Decrypt"));
    }
    if (target != nullptr) {
        target->setFocus(Qt::OtherFocusReason);
    }
}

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
            if (box->accessibleName() == QString::fromLatin1(topic.box) &&
                box->isVisibleTo(&window) && box->isEnabled()) {
                box->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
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
    while (!spoken.isEmpty() && (spoken.back() == QLatin1Char(':') || spoken.back().isSpace())) {
        spoken.chop(1);
    }
    return spoken.trimmed();
}

}  // namespace tarn::ui
