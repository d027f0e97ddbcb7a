"""The product-list table of 5,000 rows drawn by reportlab, for the comparison in
bench_pdf_documents: same page (A4 landscape, 2 cm margins), header lines, seven
columns with the head row repeated on every page, 1 pt grid. Prints the seconds spent
building and writing the document (imports excluded)."""
import io
import sys
import time

from reportlab.lib import colors
from reportlab.lib.pagesizes import A4, landscape
from reportlab.lib.styles import ParagraphStyle
from reportlab.lib.units import cm
from reportlab.platypus import Paragraph, SimpleDocTemplate, Spacer, Table, TableStyle


def build(rows):
    buf = io.BytesIO()
    doc = SimpleDocTemplate(buf, pagesize=landscape(A4), leftMargin=2 * cm, rightMargin=2 * cm,
                            topMargin=2 * cm, bottomMargin=2 * cm)
    title = ParagraphStyle("t", fontName="Helvetica-Bold", fontSize=12, textColor=colors.HexColor("#09650C"))
    normal = ParagraphStyle("n", fontName="Helvetica", fontSize=10)
    bold = ParagraphStyle("b", fontName="Helvetica-Bold", fontSize=12)
    story = [Paragraph("PHARMACIE DU NIGER", title), Paragraph("Adresse : Avenue , Conakry , Guinée", normal),
             Paragraph("Téléphone : +224 622 00 11 22", normal), Spacer(1, 10),
             Paragraph("LISTE DES PRODUITS", bold), Paragraph("Date : 5/3/2025", normal), Spacer(1, 10)]
    data = [["N°", "Rayons", "Désignation", "Qte", "Prix Cession", "Prix Public", "Date Expiration"]]
    for i in range(1, rows + 1):
        data.append([str(i), "RAYON %d" % (i % 12), "PRODUIT NUMERO %d 500 mg" % i, str(i % 90), "%d" % (1000 + i),
                     "%d" % (1500 + i), "2026-01-31"])
    width = landscape(A4)[0] - 4 * cm - 50
    widths = [50] + [width * p / 13 for p in (2, 4, 1, 2, 2, 2)]
    table = Table(data, colWidths=widths, repeatRows=1)
    table.setStyle(TableStyle([
        ("FONT", (0, 0), (-1, 0), "Helvetica-Bold", 10), ("ALIGN", (0, 0), (-1, 0), "CENTER"),
        ("FONT", (0, 1), (-1, -1), "Helvetica", 9), ("VALIGN", (0, 0), (-1, -1), "MIDDLE"),
        ("GRID", (0, 0), (-1, -1), 1, colors.black),
        ("LEFTPADDING", (0, 0), (-1, -1), 5), ("RIGHTPADDING", (0, 0), (-1, -1), 5),
        ("TOPPADDING", (0, 0), (-1, -1), 5), ("BOTTOMPADDING", (0, 0), (-1, -1), 5)]))
    story += [table, Spacer(1, 10), Paragraph("Total produits : %d" % rows, normal)]
    doc.build(story)
    return buf.getvalue()


def main():
    rows = int(sys.argv[1]) if len(sys.argv) > 1 else 5000
    best = None
    for _ in range(int(sys.argv[2]) if len(sys.argv) > 2 else 3):
        start = time.perf_counter()
        data = build(rows)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    print("%.6f %d" % (best, len(data)))


if __name__ == "__main__":
    main()
