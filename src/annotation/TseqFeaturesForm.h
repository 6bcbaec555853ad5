#pragma once
// Folder src/annotation: feature editors, sequence groups, splicing and true positions.
// The feature editors: "Edit Sequence Features" over one sequence of an alignment window
// and "Edit Contig Features" over one row of a contig window. Every button changes the
// owner's feature array at once (the feature array operations do the work); closing
// undoes nothing. The openers choose the mode: the list of features, apply (OK adds one
// feature to every row with a residue selection) or update (OK overwrites one feature).
#include "annotation/featureedit.h"
#include "platform/forms.h"

#include <string>
#include <string_view>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

// What an editor needs of the window whose rows it edits.
class FeatureOwner {
 public:
  virtual ~FeatureOwner() = default;
  virtual int featureRowCount() const = 0;
  virtual std::string featureRowTitle(int row) const = 0;
  virtual std::string_view featureRowText(int row) const = 0;
  virtual annotation::FeatureList& featureRowFeatures(int row) = 0;
  // The row takes the feature of the apply mode's OK (it has a residue selection, and in a
  // contig window is not the consensus).
  virtual bool featureRowTakesSelection(int row) const = 0;
  virtual int32_t featureDefaultColor() const = 0;
  // The row's features changed: the document is modified (both panes of a split see it).
  virtual void featuresChanged(int row) = 0;
  virtual void featuresRepaint() = 0;
};

class FeatureEditorForm : public plat::ModalForm {
  Q_OBJECT
 public:
  FeatureEditorForm(QWidget* owner, bool contig);

  FeatureOwner* ownerWindow = nullptr;
  int sequenceIndex = -1;
  bool applyToSelection = false;
  int featureIndex = 0;
  // Position maps of the dialog's sequence.
  annotation::PositionMaps maps;
  int columnCount() const { return maps.columnCount; }
  int residueCount() const { return maps.residueCount; }

  void BuildPositionMaps();
  void RebuildPositionMaps(int sequence);
  void FillFeatureList();
  // The one-feature layout of the apply and update modes; `apply` also moves the position
  // boxes right and shows the "(first seq)" labels.
  void oneFeatureLayout(bool apply);
  void setSwatchColor(int32_t color);
  // The position boxes for columns first..last, with their residue numbers.
  void showColumns(int first, int last);
  // Update mode: the boxes from the feature, or from the selection when that overlaps the
  // feature (the user stretches or moves the feature onto it).
  void showFeature(const annotation::Feature& f, bool hasSelection, int selStart, int selEnd);
  bool swatchShown() const;
  // Every box as the dialog opens: no positions, name or description, "Rectangle", no key
  // ("undefined" in the contig dialog) and the white swatch.
  void emptyBoxes();
  int32_t swatchColor() const { return swatchColor_; }

  void featuresListBoxClick();
  void colorBtnClick();
  void Button1Click();  // Modify
  void Button2Click();  // Delete
  void Button3Click();  // Add new
  void upBtnClick();
  void downBtnClick();
  void okBtnClick();
  void closeBtnClick();
  void cancelBtnClick();

  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10, *Label11,
      *Label12, *Label13, *Label14, *Label15, *Label16;
  QListWidget* featuresListBox;
  QPushButton *upBtn, *downBtn, *colorBtn, *Button1, *Button2, *Button3, *okBtn, *cancelBtn, *closeBtn;
  QTextEdit* descriptionBox;
  QLineEdit *realStartBox, *realEndBox, *nameBox, *startBox, *endBox;
  QComboBox *shapeBox, *typeBox;
  QLabel* colorSwatch;

 private:
  bool contig_;
  int32_t swatchColor_ = 0xFFFFFF;
  int maxFeatures() const;
  annotation::FeatureList& features();
  std::vector<bool> listSelection() const;
  void restoreSelection(const std::vector<bool>& sel);
  // Resolves one start or end from its two boxes and writes both numbers back; throws the
  // conversion error for a box that holds no integer. notice: show the both-boxes notice.
  std::optional<annotation::ResolvedPosition> resolve(QLineEdit* residueBox, QLineEdit* columnBox, bool end,
                                                      bool notice);
  // Refuses (after telling the user) when the dialog's sequence has no residues.
  bool hasResidues();
  bool checkStartEnd();
};

class TseqFeaturesForm : public FeatureEditorForm {
  Q_OBJECT
 public:
  explicit TseqFeaturesForm(QWidget* owner) : FeatureEditorForm(owner, false) {}
};

class TcontigFeaturesForm : public FeatureEditorForm {
  Q_OBJECT
 public:
  explicit TcontigFeaturesForm(QWidget* owner) : FeatureEditorForm(owner, true) {}
};
