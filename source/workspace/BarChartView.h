#pragma once

#include <QChartView>
#include <string>
#include <vector>

#include "BaseActiveChart.h"
#include "CardColors.h"

class QCandlestickSeries;
class QCategoryAxis;
class QGraphicsTextItem;
class QLineSeries;
class QValueAxis;

namespace varnelle {

// One market chart of the card: hour bars as candles, the adaptive filter and its band over
// them, and, when there are no bars, the reason in the chart's own area. It draws what it
// is given and keeps nothing else.
class TBarChartView : public QChartView {
 public:
  TBarChartView(const QString& title, const TCardColors& colors, QWidget* parent = nullptr);

  void SetColors(const TCardColors& colors);
  // Horizontal lines across the bars (the spread's 0, 15 and 30 %).
  void SetLevels(std::vector<double> levels);
  // `filter` may be null: the chart has none.
  void SetBars(const std::vector<TChartBar>& bars, const TFilterLines* filter,
               const std::string& note);

  QCandlestickSeries* Candles() const { return candles_; }
  QLineSeries* FilterLine(int index) const { return lines_.at(index); }
  QString Note() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetAxes(const std::vector<TChartBar>& bars, const TFilterLines* filter);
  void PlaceNote();

  QCandlestickSeries* candles_ = nullptr;
  std::vector<QLineSeries*> lines_;  // filter, up, down
  std::vector<double> levels_;
  QColor levelColor_;
  std::vector<QLineSeries*> levelLines_;
  QCategoryAxis* axisX_ = nullptr;
  QCategoryAxis* axisY_ = nullptr;
  // The candles take value axes only: hidden ones over the labelled axes' ranges.
  QValueAxis* candleX_ = nullptr;
  QValueAxis* candleY_ = nullptr;
  QGraphicsTextItem* note_ = nullptr;
};

}  // namespace varnelle
