#pragma once
// Folder src/plasmid: the plasmid map window, its document and drawing tools.
// The plasmid map window: one map document drawn into a kept map picture, the drawing
// objects laid over a copy of it with the selection handles, saving and the save question.
// The mouse tools, dialogs and clipboard commands act on the document through functions
// of plasmid/mapdoc.h and arrive through the hooks below.
#include "analysis/TcForm.h"
#include "maps/enzymes.h"
#include "maps/sitesearch.h"
#include "plasmid/mapdoc.h"
#include "plasmid/mapedit.h"
#include "plasmid/mappaint.h"
#include "platform/forms.h"
#include "platform/picturewindow.h"

#include <QImage>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QLabel;
namespace plat {
class Metafile;
}
class QLineEdit;
class TobjPropForm;
class QMenuBar;
class QScrollArea;
class TvecMapForm;
class TaddFeatureForm;
class TmarkForm;
class TmarkEnzForm;

// The program-wide drawing clipboard: copies of drawing objects that map windows fill and
// paste from (at most 1000).
std::vector<plasmid::drawStruct>& drawClipboard();

class TvecMapForm : public plat::ChildForm {
  Q_OBJECT
 public:
  // programDir: the program folder (its tables folder holds enzyme.tab); settingsDir: the
  // settings folder, whose enzyme.tab wins.
  TvecMapForm(QWidget* owner, ChartHost host, std::string programDir, std::string settingsDir);
  ~TvecMapForm() override;

  // Opens a plasmid file in a new window; a file that cannot be read gives one message and
  // opens nothing (nullptr).
  static TvecMapForm* OpenPlasmidFile(const std::string& path, ChartHost host, const std::string& programDir,
                                      const std::string& settingsDir);

  // "Create Plasmid from Sequence" once the window has chosen its row: refuses gaps and an
  // empty sequence with a message (nullptr), else opens a new map of the residues, upper-cased.
  static TvecMapForm* CreateFromSequence(std::string_view residues, const std::string& title, ChartHost host,
                                         const std::string& programDir, const std::string& settingsDir);

  // ---- The document and what the window keeps for it --------------------------------
  plasmid::MapDocument doc;
  std::string seqName;
  std::vector<maps::enzStruct> enzymes;
  maps::SiteMap sites;
  std::string complement;
  std::string tablesFolder, settingsFolder;
  std::string fileName = "Untitled";
  bool modified = true;

  // ---- Settings for new objects and the drawing targets ------------------------------
  plasmid::NewMapDefaults newMapDefaults;
  uint8_t currentTool = 0;
  plasmid::Color newLineColor = 0, newFillColor = 0xFFFFFF;
  int32_t newLineWidth = 1;
  plasmid::FontSpec textFont{"Times New Roman", 12};
  plasmid::Point printOrigin{96, 96};
  double exportDpi = 300;
  int savedHeight = 0;

  // ---- Images and controls -----------------------------------------------------------
  // The pictures are made when first needed (painted, drawn on by the mouse, copied):
  // until then a change of the map only lays out its labels.
  QImage plasmidImage;  // the map itself, drawn when the map changes
  QImage shownImage;    // the map picture with the objects and handles on top
  void ensurePictures();
  const QImage& picture() {
    ensurePictures();
    return shownImage;
  }
  QImage tempImage;     // measures text
  // The visible map image: shows picture() and hands presses, moves, releases and double
  // clicks to the window, once each.
  plat::PictureControl* vecImage = nullptr;
  QScrollArea* scroller = nullptr;
  QWidget* Panel1 = nullptr;
  QLabel *lineStatus = nullptr, *fillStatus = nullptr;
  QMenuBar* MainMenu = nullptr;

  // ---- Setting up and drawing --------------------------------------------------------
  // Loads the enzyme table at path (a missing file leaves it empty) and searches the
  // sequence; false, after the table's own message, when the table cannot be parsed.
  bool FindRestrictionSites(const std::string& path);
  // The enzyme.tab to use: the settings folder's, else the program folder's tables.
  std::string enzymeTablePath() const;
  void InitNewMap();
  // Draws the map into plasmidImage, then the objects over it.
  void DrawMap();
  // Lays the map picture down on the shown image and draws the objects exclude does not
  // name, then the selection handles.
  void DrawObjects(std::span<const int32_t> exclude = {});
  // Selects or deselects one object and inverts its handles (size h) on the shown image.
  void SetObjectSelected(int32_t p, int h, bool select);
  void DeselectAll();
  // Width and height of a text in a font, measured on tempImage.
  plasmid::Point measureText(const plasmid::FontSpec& font, const std::string& text);
  plasmid::SiteTables siteTables() const;

  // ---- File ----------------------------------------------------------------------------
  bool ReadPlasmidFile(const std::string& path);
  // False, after saying why, when the file could not be written; modified then stays.
  bool WritePlasmidFile(const std::string& path);
  bool Save1Click();
  bool SaveAs1Click();
  // False when the user cancelled (the window stays open).
  bool AskSaveChanges();
  // The caption double click: rolls the window up to 32 pixels and back.
  void captionDoubleClick();

  // ---- Mouse hooks: the mouse tools of the map act here ---------------------------------
  virtual void vecImageMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers keys, int x, int y);
  virtual void vecImageMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers keys, int x, int y);
  virtual void vecImageMouseMove(Qt::KeyboardModifiers keys, int x, int y);
  virtual void EditObjectProperties(int x, int y);

  // ---- Order, clipboard, pictures, printing ------------------------------------------
  std::string versionText;  // creator of the map's metafiles
  void BringForward1Click();
  void SendBackward1Click();
  void BringtoFront1Click();
  void SendtoBack1Click();
  void Copy1Click();
  void Cut1Click();
  void Paste1Click();
  void CopyImage1Click();
  void CopyImageAsanEnhancedMetafile1Click();
  void Export1Click();
  // Each asks for the resolution, then writes the picture atomically under the exact name;
  // false when cancelled or not written (after saying why).
  bool ExportBitmap(const std::string& file);
  bool ExportEnhancedMetafile(const std::string& file);
  bool ExportMetafile(const std::string& file);
  bool ExportPng(const std::string& file);
  bool ExportSvg(const std::string& file);
  // The map drawn at the export resolution; null after a message when it cannot be made.
  QImage exportImage(QSize size);
  static constexpr int64_t kMaxExportPixels = 200'000'000;
  // A bitmap export still drawing after this long shows the progress window.
  static constexpr int64_t kExportProgressAfterMs = 500;
  void Print1Click();
  void PrintSetup1Click();
  void UpdateVectorwithnewenaymetable1Click();
  // The map as a recorded picture of the given size, at exportDpi.
  std::unique_ptr<plat::Metafile> mapPicture(QSize size);
  // ---- Mouse tools and objects ---------------------------------------------------------
  // What the mouse is doing: a press enters at most one drag mode, its release leaves it.
  struct MouseTools {
    bool textEntering = false, drawing = false, movingObjects = false, overHandle = false;
    int activeHandle = -1;
    bool resizing = false, bandSelecting = false, mapSelected = false, movingMap = false;
    plasmid::Point dragOrigin, dragCurrent, moveAnchor, resizeAnchor, bandCorner;
    plasmid::Rect groupBox;
    plasmid::ResizeFractions resizeFractions;
    plasmid::Rect savedMapRect;          // the map's box before a map move
    plasmid::FontSpec entryFont;         // the font the text entry box was opened with
  } mouse;
  QImage dragBackground;  // the shown image as a drag began; every step copies it back
  // The text entry box on the map, made when a text is first typed.
  QLineEdit* textEditor();
  QLabel* Panel2 = nullptr;  // pointer coordinates
  // The object properties dialog, made on first use and kept.
  TobjPropForm* objPropDialog();
  // One step of a resize drag.
  void ResizeSelection(int x, int y);
  void Delete1Click();
  void group1Click();
  void Ungroup1Click();
  void Font1Click();
  void Toolbox1Click();
  void ObjectProperties1Click();
  void fillStatusClick();
  void lineStatusClick();
  // The palette's colour choices land here; the status panels follow.
  void setNewColors(plasmid::Color line, plasmid::Color fill);
  // The map's box, topLeft to bottomRight.
  plasmid::Rect mapBox() const;

  // ---- properties, features, marks and sites ------------------------------------------
  // "Properties": the shared dialog loaded from this map; applied, the map takes it.
  void Properties1Click();
  // Binds the shared dialog to this window and shows the map in it.
  void LoadPropertiesDialog();
  // Takes the dialog's values into the map; savedTopLeft is the box's corner before a map
  // move (the corner itself otherwise). False when a number did not convert (nothing changed).
  bool ApplyPropertiesDialog(plasmid::Point savedTopLeft);
  // "Add Feature" and the properties dialog's "Modify".
  void AddElement1Click();
  void ModifyFeature(int i);
  // Stores the add-feature dialog as feature i (i = the count appends); false when refused.
  bool StoreFeature(int i);
  bool AddMark(int32_t p);
  bool RemoveMark(int32_t p);
  void PositionalMarks1Click();
  void RestrictionSites1Click();
  void AddShownSite(const std::string& entry);
  void RemoveShownSite(int i);
  TaddFeatureForm* addFeatureDialog();
  TmarkForm* marksDialog();
  TmarkEnzForm* sitesDialog();

  QAction* item(const std::string& name) const;
  bool hasUnsavedWork() const override;
  bool askSaveWork() override;
  void formClose() override;
  void formActivate() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void buildForm();
  void buildMenus();
  void wireOutputCommands();
  void orderCommand(int order);
  // Mouse tools and objects: the text box and status panel, their menu items, the drag images.
  void buildMouseTools();
  void wireMouseToolItems();
  void takeBackground();
  void restoreBackground();
  void drawBackgroundWithout(std::span<const int32_t> exclude);
  void drawSelectionAt();
  void drawFrame(const plasmid::Rect& r);
  void endTextEntry();
  // Adds a new object, draws it on the shown image and makes it the selection; false, after
  // the message, when the map holds no more objects.
  bool placeNewObject(plasmid::drawStruct object);
  void beginDrag();
  void showPointer(const char* format, int x, int y);
  void pressSelectTool();
  // The map laid out at its moved box, the objects moved with it.
  void applyMapMove();
  void removeSiteWithLabel(int32_t site);
  void setImageSize(int width, int height);
  void updateCaption();
  void showStatusColours();
  ChartHost host_;
  std::map<std::string, QAction*> items_;
  bool filterInstalled_ = false;
  // The map of the file at path, read: the window's from now on; false as ReadPlasmidFile.
  bool takeMap(const std::string& path, plasmid::MapDocument&& read);
  // The window with images of imageSize (else a new map's), for a map about to be read in.
  TvecMapForm(QWidget* owner, ChartHost host, std::string programDir, std::string settingsDir,
              std::optional<QSize> imageSize);
  // properties, features, marks and sites
  TaddFeatureForm* addFeatureDialog_ = nullptr;
  TmarkForm* marksDialog_ = nullptr;
  TmarkEnzForm* sitesDialog_ = nullptr;
  QLineEdit* textEdit_ = nullptr;
  TobjPropForm* objPropDialog_ = nullptr;
  bool pictured_ = false;  // the pictures are made and follow every change
};
