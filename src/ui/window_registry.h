#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <string>
#include <string_view>

namespace tarn::ui {

// Keeps the open modeless windows by name, so showing one that is open brings it forward.
class WindowRegistry {
  public:
    // The open (or hidden but kept) window of that name; null when there is none.
    QWidget* Find(std::string_view name) const;
    void Add(std::string_view name, QWidget* window);

  private:
    std::map<std::string, QPointer<QWidget>, std::less<>> windows_;
};

// Shows the window and brings it in front of the others.
void BringToFront(QWidget& window);

}  // namespace tarn::ui
