#include "calendar/appointment_list.h"

#include "calendar/slots.h"
#include "reports/report_output.h"
#include "reports/section.h"
#include "services/values/format.h"

namespace quarv::calendar {
namespace {

// The fields of the list's sections.
Long listDate;
Text<7> listTime;
Text<40> listText;

// [48 chars] LF LF LF CR "Time     Appointment" CR LF LF CR
const Section kHeader{
    {.length = 48,
     .fields = {value(6, listDate, Format::dateMDY())},
     .labels = {{1, "Date"}, {33, "Appointment List"}},
     .end = "\n\n\n\r"},
    {.labels = {{1, "Time     Appointment"}}, .end = "\r\n\n\r"},
};

// [49 chars] CR LF CR
const Section kDetail{
    {.length = 49, .fields = {text(1, listTime), text(10, listText)}, .end = "\r\n\r"},
};

}  // namespace

std::string appointmentList(const AppRecord& day) {
  std::string out;
  listDate = day.DATE;
  kHeader.printInto(out);
  for (int k = 1; k <= kTimeSlots; ++k) {
    listTime = slotTime(k);
    listText = day.APPOINTMENT[k - 1];
    kDetail.printInto(out);
  }
  return out;
}

void printAppointmentList(const AppRecord& day) {
  // The printer that fails is not fatal: problem() tells the user what
  // became of the list.
  ReportJob job;
  (void)job.open("PRN");
  (void)job.write(appointmentList(day));
  (void)job.close();
  tellReportProblem(job.problem());
}

}  // namespace quarv::calendar
