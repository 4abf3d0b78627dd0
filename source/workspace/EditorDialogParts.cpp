/*
 * Appends the foot every editor dialog shares to its layout: a wrapping red problem label, then Ok
 * and Отмена, and returns both so the dialog can reach them.
 */
#include "EditorDialogParts.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

namespace varnelle {

EditorDialogFoot AddEditorDialogFoot(QDialog& dialog, QBoxLayout& layout) {
  EditorDialogFoot foot;
  foot.problem = new QLabel;
  foot.problem->setObjectName("lbProblem");
  foot.problem->setWordWrap(true);
  foot.problem->setStyleSheet("color: #c00000");
  // The label and the button box take their parent widget from the layout they are added to.
  layout.addWidget(foot.problem);
  foot.buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  foot.buttons->button(QDialogButtonBox::Ok)->setText("Ok");
  foot.buttons->button(QDialogButtonBox::Cancel)->setText("Отмена");
  layout.addWidget(foot.buttons);
  // Ok ends the dialog with accept and Отмена with reject.
  QObject::connect(foot.buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(foot.buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return foot;
}

}  // namespace varnelle
