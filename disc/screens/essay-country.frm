; The genre essay on Country.
(form
  ("Class" "ArticleForm")
  ("Name" "essay-country.frm")
  ("Include In History" true)
  ("History Text" "Country")
  ("Background Image" "article.bmp")
  ("Article" "essays/country.rtf")
  ("Resource Table" "reading.tbl"))
