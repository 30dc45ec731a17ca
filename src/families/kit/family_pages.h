#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

// What the window does with one model's pages, as its family gives it: build and show the page,
// put a configuration image on it and take the image back. The window keeps one entry a device
// type and dispatches through it, so it never needs to know the families.
struct FamilyPageOps {
  // The model's page operation (`<family>_page`): builds and shows the page and sets the shown
  // record's page code.
  std::function<void()> build{};
  // Decodes readImage, which holds the connection's configImage at that moment, onto the page
  // for a layout. Empty for models whose page shows no image of the record (Pelko, Caskor).
  std::function<void(int32_t layoutIndex)> decode{};
  // Takes the shown page back into the configImage of the given connection for a layout. Empty
  // for models that keep nothing there.
  std::function<void(int32_t layoutIndex, int connection)> encode{};

  // The steps some models take around their page.
  bool wizardPage = false;       // the guide watches the build (IsWizardPreparing), then WizardNeed()
  bool fullReading = false;      // the decode runs as the end of a full read (readingMode 1)
  bool peripheralInfo = false;   // RenewRevision(0) and PrepareAvailLanguages(0) after the decode

  // The page set the model's pages are on; models of one family share it. Hidden whenever the
  // pages change hands, disabled while a device operation holds the window.
  std::function<QWidget*()> pageSet{};
  // The model's own view of a connection (the managed devices' windows), hidden with the pages.
  std::function<void(int connection)> hideView{};
  // Large grids of the pages whose layout waits while the window is locked.
  std::function<std::vector<QWidget*>()> largeGrids{};
};

// The page operations by device type. A family registers its models once, when it is prepared:
//   window.familyPages.add(14, {.build = ..., .decode = ..., .encode = ..., .peripheralInfo = true,
//                               .pageSet = [&] { return panelPages; }});
class FamilyPages {
 public:
  // A second registration of a device type replaces the first.
  void add(int deviceType, FamilyPageOps ops) { byType_[deviceType] = std::move(ops); }
  const FamilyPageOps* find(int deviceType) const;
  // Hides every model's own view of a connection, whatever page is shown now.
  void hideViews(int connection) const;
  // Every registered page set, each once.
  std::vector<QWidget*> pageSets() const;
  // Suspends the layout of the model's large grids; resume() undoes every suspension, whatever
  // page is shown by then.
  void suspendGrids(int deviceType);
  void resumeGrids();

 private:
  std::map<int, FamilyPageOps> byType_;
  std::vector<QPointer<QWidget>> suspended_;
};
